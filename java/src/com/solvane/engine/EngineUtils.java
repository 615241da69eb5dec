package com.solvane.engine;

import java.util.Locale;

/**
 * The engine's utility class: device language, country and model, and the folders and package the
 * activity hands to the library at start. Each device answer can be fixed by a system property
 * ("solvane.language", "solvane.country", "solvane.deviceModel").
 */
public final class EngineUtils {
    private static volatile String writablePath = "";
    private static volatile String cachePath = "";
    private static volatile String obbPath = "";
    private static volatile String packagePath = "";

    private EngineUtils() {}

    /** Remembers the folders and the package on the Java side; nothing is handed over yet. */
    public static void configure(String writable, String cache, String obb, String pkg) {
        writablePath = writable == null ? "" : writable;
        cachePath = cache == null ? "" : cache;
        obbPath = obb == null ? "" : obb;
        packagePath = pkg == null ? "" : pkg;
    }

    /** Hands the configured folders and the package to the library; called before renderer init. */
    public static void start() {
        nativeSetWriteablePath(writablePath);
        nativeSetCachePath(cachePath);
        nativeSetObbPath(obbPath);
        nativeSetPackagePath(packagePath);
    }

    public static String getWritablePath() { return writablePath; }
    public static String getCachePath() { return cachePath; }
    public static String getPackagePath() { return packagePath; }

    /** Two-letter language code of the device ("en" when the platform reports none). */
    public static String getCurrentLanguage() {
        String fixed = System.getProperty("solvane.language");
        if (fixed != null && !fixed.isEmpty()) return fixed;
        String language = Locale.getDefault().getLanguage();
        return language.isEmpty() ? "en" : language;
    }

    /** Country code of the device; "--" when unknown. */
    public static String getCurrentCountry() {
        String fixed = System.getProperty("solvane.country");
        if (fixed != null && !fixed.isEmpty()) return fixed;
        String country = Locale.getDefault().getCountry();
        return country.isEmpty() ? "--" : country;
    }

    /**
     * A model name for the machine: the operating system and its architecture ("Linux amd64"). The
     * host name stays out: the model can travel to servers, and a host name often names a person.
     */
    public static String getDeviceModel() {
        String fixed = System.getProperty("solvane.deviceModel");
        if (fixed != null && !fixed.isEmpty()) return fixed;
        return (System.getProperty("os.name", "Linux") + " " + System.getProperty("os.arch", "")).trim();
    }

    // Defined by the game.
    public static native void nativeSetWriteablePath(String path);
    public static native void nativeSetCachePath(String path);
    public static native void nativeSetObbPath(String path);
    // Defined by the engine.
    public static native void nativeSetPackagePath(String path);
}
