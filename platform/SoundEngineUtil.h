#pragma once

#include <string>

/// What the game adds to the engine's sound engine: per-stream pitch and volume, the music's
/// playing position, source locks and sound ids, and the effect call with all its arguments.
/// Each goes to the engine's Java sound helper (through `VyrJniHelper`), whose natives reach the
/// same native core as the engine's own calls, so stream ids agree. When the Java side cannot be
/// reached, nothing happens and the answers are 0 (ids) or -1.0 (offset, volume). Main thread only.
class SoundEngineUtil {
public:
    /// The stream id; 0 when the Java side answers less than 1 or cannot be reached.
    static int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain, bool flag);
    /// The music's playing position in seconds; -1.0 when unreachable.
    static float getBackgroundMusicOffset();
    static void setBackgroundMusicOffset(float position);
    static void lockSourceIndexForSoundId(int streamId);
    static void unlockSourceIndexForSoundId(int streamId);
    static void unlockAllSources();
    /// The Java side's id of a loaded file; 0 when unreachable.
    static int getSoundIdForFile(const std::string& path);
    static void unsetSoundSourceIndexForSoundId(int streamId);
    static void setPitchForEffect(int streamId, float pitch);
    /// The stream's volume; -1.0 when unreachable.
    static float getVolumeForEffect(int streamId);
    static void setVolumeForEffect(int streamId, float volume);
};
