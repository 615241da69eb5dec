package com.android.game;

/**
 * The app's sensor glue natives. The desktop activity drives frames through the engine's renderer,
 * so it calls none of these; they keep the library's full set of entry points declared. There is
 * no Android asset manager on a desktop: {@code init} takes any object (null here).
 */
public final class SensorGraphJNI {
    private SensorGraphJNI() {}

    public static native void init(Object assetManager);
    public static native void surfaceCreated();
    public static native void surfaceChanged(int width, int height);
    public static native void drawFrame();
    public static native void pause();
    public static native void resume();
    public static native void keyChanged(int keyCode, float value);
}
