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

    /** Loads a settings file; a missing file is no error, an unreadable one is logged. */
    public static synchronized void load(Path file) {
        if (file == null || !Files.isRegularFile(file)) return;
        try (InputStream in = Files.newInputStream(file)) {
            FILE.load(in);
            EngineLog.i(TAG, "settings read from " + file);
        } catch (IOException e) {
            EngineLog.e(TAG, "cannot read settings " + file + ": " + e.getMessage());
        }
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
