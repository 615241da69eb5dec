package com.solvane.engine;

/**
 * The engine's Java helper: the sound calls the game makes by name and signature. Each forwards to
 * the engine's native sound core, so stream ids agree with the game's own calls.
 */
public final class EngineHelper {
    private EngineHelper() {}

    /** A stream id of at least 1, or 0 when nothing plays. The last flag is not used. */
    public static int playEffect(String path, boolean loop, float pitch, float pan, float gain, boolean flag) {
        return nativePlayEffect(path, loop, pitch, pan, gain, flag);
    }

    public static void setPitchForEffect(int soundId, float pitch) { nativeSetPitchForEffect(soundId, pitch); }

    /** The stream's volume; -1 for an unknown id. */
    public static float getVolumeForEffect(int soundId) { return nativeGetVolumeForEffect(soundId); }

    public static void setVolumeForEffect(int soundId, float volume) { nativeSetVolumeForEffect(soundId, volume); }

    /** The music's position in seconds. */
    public static float getBackgroundMusicOffset() { return nativeGetBackgroundMusicOffset(); }

    public static void setBackgroundMusicOffset(float seconds) { nativeSetBackgroundMusicOffset(seconds); }

    public static void lockSourceIndexForSoundId(int soundId) { nativeLockSourceIndexForSoundId(soundId); }

    public static void unlockSourceIndexForSoundId(int soundId) { nativeUnlockSourceIndexForSoundId(soundId); }

    public static void unlockAllSources() { nativeUnlockAllSources(); }

    public static void unsetSoundSourceIndexForSoundId(int soundId) { nativeUnsetSoundSourceIndexForSoundId(soundId); }

    /** The loaded file's sound id; 0 when it is not loaded. */
    public static int getSoundIdForFile(String path) { return nativeGetSoundIdForFile(path); }

    private static native int nativePlayEffect(String path, boolean loop, float pitch, float pan, float gain, boolean flag);
    private static native void nativeSetPitchForEffect(int soundId, float pitch);
    private static native float nativeGetVolumeForEffect(int soundId);
    private static native void nativeSetVolumeForEffect(int soundId, float volume);
    private static native float nativeGetBackgroundMusicOffset();
    private static native void nativeSetBackgroundMusicOffset(float seconds);
    private static native void nativeLockSourceIndexForSoundId(int soundId);
    private static native void nativeUnlockSourceIndexForSoundId(int soundId);
    private static native void nativeUnlockAllSources();
    private static native void nativeUnsetSoundSourceIndexForSoundId(int soundId);
    private static native int nativeGetSoundIdForFile(String path);
}
