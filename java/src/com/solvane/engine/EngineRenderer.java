package com.solvane.engine;

/**
 * The engine's renderer: the natives the activity calls on its renderer thread. {@code nativeInit}
 * once with the surface size, then {@code nativeRender} once per frame; its answer is one of the
 * FRAME_ codes, which the activity turns into {@code nativePause}, {@code nativeResume} or the end.
 */
public final class EngineRenderer {
    public static final int FRAME_OK = 0;
    public static final int FRAME_PAUSE_REQUESTED = 1;
    public static final int FRAME_RESUME_REQUESTED = 2;
    public static final int FRAME_QUIT = 3;

    public static final int TOUCH_BEGAN = 0;
    public static final int TOUCH_MOVED = 1;
    public static final int TOUCH_ENDED = 2;
    public static final int TOUCH_CANCELLED = 3;

    /** Android's key code of the back key. */
    public static final int KEY_BACK = 4;

    private EngineRenderer() {}

    public static native void nativeInit(int width, int height);
    public static native int nativeRender();
    public static native void nativePause();
    public static native void nativeResume();
    public static native void nativeKey(int code, boolean down);
    /** A scripted touch in window points (top-left origin). */
    public static native void nativeTouch(int id, int phase, float x, float y);
    /** Saves the next drawn frame as a PNG file; false when the engine cannot read its pixels. */
    public static native boolean nativeScreenshot(String pngPath);
    /** Steps each frame by a fixed time in seconds; 0 returns to the clock. */
    public static native void nativeSetFixedDelta(double seconds);
    /** A start-up option for the engine (for example "headless" = "1"), set before init. */
    public static native void nativeSetOption(String name, String value);
}
