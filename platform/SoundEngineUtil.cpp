/*
 * Passes the sound calls that need the Java sound helper straight to VyrJniHelper, keeping no
 * state of its own. Arguments and answers go through unchanged, except for the stream id of a
 * started effect, which is brought to one failure value. Whether sound is enabled or muted is not
 * looked at here; VyrAudioManager tests that before it calls.
 */
#include "platform/SoundEngineUtil.h"

#include "platform/VyrJniHelper.h"

int SoundEngineUtil::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain, bool flag) {
    int id = VyrJniHelper::playEffectJNI(path, loop, pitch, pan, gain, flag);
    // Folds failures into 0: -1 or 0 becomes 0, while 7 stays 7.
    return id < 1 ? 0 : id;
}

float SoundEngineUtil::getBackgroundMusicOffset() { return VyrJniHelper::getBackgroundMusicOffsetJNI(); }

void SoundEngineUtil::setBackgroundMusicOffset(float position) { VyrJniHelper::setBackgroundMusicOffsetJNI(position); }

void SoundEngineUtil::lockSourceIndexForSoundId(int streamId) { VyrJniHelper::lockSourceIndexForSoundIdJNI(streamId); }

void SoundEngineUtil::unlockSourceIndexForSoundId(int streamId) {
    VyrJniHelper::unlockSourceIndexForSoundIdJNI(streamId);
}

void SoundEngineUtil::unlockAllSources() { VyrJniHelper::unlockAllSourcesJNI(); }

int SoundEngineUtil::getSoundIdForFile(const std::string& path) { return VyrJniHelper::getSoundIdForFileJNI(path); }

void SoundEngineUtil::unsetSoundSourceIndexForSoundId(int streamId) {
    VyrJniHelper::unsetSoundSourceIndexForSoundIdJNI(streamId);
}

void SoundEngineUtil::setPitchForEffect(int streamId, float pitch) { VyrJniHelper::setPitchForEffectJNI(streamId, pitch); }

float SoundEngineUtil::getVolumeForEffect(int streamId) { return VyrJniHelper::getVolumeForEffectJNI(streamId); }

void SoundEngineUtil::setVolumeForEffect(int streamId, float volume) {
    VyrJniHelper::setVolumeForEffectJNI(streamId, volume);
}
