package com.solvane.engine;

/** The platform log on a desktop: one line per message on standard error, "I/Tag: text". */
public final class EngineLog {
    private EngineLog() {}

    public static void v(String tag, String text) { write('V', tag, text); }
    public static void d(String tag, String text) { write('D', tag, text); }
    public static void i(String tag, String text) { write('I', tag, text); }
    public static void w(String tag, String text) { write('W', tag, text); }
    public static void e(String tag, String text) { write('E', tag, text); }

    private static void write(char priority, String tag, String text) {
        synchronized (System.err) {
            System.err.println(priority + "/" + tag + ": " + text);
        }
    }
}
