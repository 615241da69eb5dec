package com.android.game;

import com.solvane.engine.EngineLog;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Properties;

/**
 * The desktop stand-in's settings: a system property "solvane.KEY" wins, then the settings file
 * (given with --settings, or "settings.properties" in the data folder), then the default. System
 * properties are read on every call, so a test can change them between calls.
 */
public final class DesktopSettings {
    private static final String TAG = "DesktopSettings";
    private static final Properties FILE = new Properties();

    private DesktopSettings() {}

    /**
     * Loads a settings file; answers why it could not, or null. A missing file is no problem
     * unless it was asked for; a folder, an unreadable file or a malformed one always is.
     */
    public static synchronized String load(Path file, boolean required) {
        if (file == null) return null;
        if (Files.isDirectory(file)) return "the settings file " + file + " is a folder";
        if (!Files.exists(file)) return required ? "no settings file at " + file : null;
        Properties read = new Properties();
        try (InputStream in = Files.newInputStream(file)) {
            read.load(in);
        } catch (IOException e) {
            return "cannot read the settings file " + file + ": " + e.getMessage();
        } catch (IllegalArgumentException e) {
            return "the settings file " + file + " is malformed: " + e.getMessage();
        }
        FILE.putAll(read);
        EngineLog.i(TAG, "settings read from " + file);
        return null;
    }

    public static String get(String key, String fallback) {
        String value = System.getProperty("solvane." + key);
        if (value != null) return value;
        synchronized (DesktopSettings.class) {
            return FILE.getProperty(key, fallback);
        }
    }

    public static int getInt(String key, int fallback) {
        try {
            return Integer.parseInt(get(key, Integer.toString(fallback)).trim());
        } catch (NumberFormatException e) {
            return fallback;
        }
    }
}
