package com.android.game;

/**
 * A Java PlatformUtils whose free-storage answer is the text of the system property
 * "solvane.test.freeMB", so the game's reading of that text can be pinned down.
 */
public final class PlatformUtils {
    private PlatformUtils() {}

    public static String getFreeMB() { return System.getProperty("solvane.test.freeMB"); }
}
