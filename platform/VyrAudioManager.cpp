/*
 * Decides whether a sound request reaches the engine, from the switches in GameConfig, the two
 * mutes and the registry of preloaded effects. Most calls test their switch first; what passes
 * goes to engine::Audio or, for the additions, to SoundEngineUtil. A mute holds the engine volume
 * at 0 and keeps the wanted volume in a static until unmuting hands it back. An effect has to be
 * preloaded under the same file name before it can play.
 */
#include "platform/VyrAudioManager.h"

#include "engine/audio/Audio.h"
#include "foundation/FileUtil.h"
#include "foundation/GameConfig.h"
#include "foundation/MathUtil.h"
#include "platform/SoundEngineUtil.h"
#include "platform/VyrSounds.h"

using engine::Audio;

float VyrAudioManager::MUSIC_VOLUME = 1.0f;
float VyrAudioManager::EFFECTS_VOLUME = 1.0f;
std::unique_ptr<VyrAudioManager> VyrAudioManager::_instance;
// Static, so a listener stays registered when destroyForTesting() drops the manager.
std::function<void()> VyrAudioManager::_effectsUnmuted;

VyrAudioManager* VyrAudioManager::sharedManager() {
    if (!_instance) _instance.reset(new VyrAudioManager());
    return _instance.get();
}

VyrAudioManager::VyrAudioManager() {
    // The volumes are static and outlive a dropped manager, so a new one has to set them back.
    MUSIC_VOLUME = 1.0f;
    EFFECTS_VOLUME = 1.0f;
}

void VyrAudioManager::setEffectsUnmutedListener(std::function<void()> listener) { _effectsUnmuted = std::move(listener); }

void VyrAudioManager::destroyForTesting() {
    _instance.reset();
}

void VyrAudioManager::preloadForPreloader(const std::string& fileName) { sharedManager()->preloadEffect(fileName); }

bool VyrAudioManager::effectsEnabled() { return GameConfig::SOUND_ENABLED; }

bool VyrAudioManager::musicEnabled() { return GameConfig::SOUND_ENABLED && GameConfig::BACKGROUND_MUSIC_ENABLED; }

std::string VyrAudioManager::fullPath(const std::string& file) { return FileUtil::fullPathFromRelativePath(file); }

// ----- music -----

void VyrAudioManager::preloadBackgroundMusic(const std::string& file) {
    if (!musicEnabled()) return;
    Audio::shared().preloadMusic(fullPath(file));
}

void VyrAudioManager::playBackgroundMusic(const std::string& file, bool loop) {
    if (!musicEnabled()) return;
    // A muted looping track still starts (at volume 0), so that unmuting brings it in; a one-off
    // would be over unheard.
    if (backgroundMusicMute && !loop) return;
    Audio::shared().playMusic(fullPath(file), loop);
}

void VyrAudioManager::pauseBackgroundMusic() {
    if (musicEnabled()) Audio::shared().pauseMusic();
}

void VyrAudioManager::stopBackgroundMusic() {
    if (musicEnabled()) Audio::shared().stopMusic();
}

void VyrAudioManager::resumeBackgroundMusic() {
    // A resume while muted is dropped, not remembered: unmuting sets the volume but does not
    // resume paused music.
    if (musicEnabled() && !backgroundMusicMute) Audio::shared().resumeMusic();
}

float VyrAudioManager::getBackgroundMusicVolume() const { return musicEnabled() ? MUSIC_VOLUME : 0.0f; }

void VyrAudioManager::setBackgroundMusicVolume(float volume) {
    if (!musicEnabled()) return;
    MUSIC_VOLUME = volume;
    // While muted, a volume of 0.4 is only kept in MUSIC_VOLUME; setBackgroundMusicMute(false)
    // passes the same 0.4 through here again, and then it reaches the engine.
    if (!backgroundMusicMute) Audio::shared().setMusicVolume(volume);
}

float VyrAudioManager::getBackgroundMusicOffset() const {
    return musicEnabled() ? SoundEngineUtil::getBackgroundMusicOffset() : 0.0f;
}

void VyrAudioManager::setBackgroundMusicOffset(float position) {
    if (musicEnabled()) SoundEngineUtil::setBackgroundMusicOffset(position);
}

bool VyrAudioManager::isBackgroundMusicPlaying() const { return musicEnabled() && Audio::shared().isMusicPlaying(); }

void VyrAudioManager::setBackgroundMusicMute(bool mute) {
    // Set before the call below, which hands the volume to the engine only when the mute is off.
    backgroundMusicMute = mute;
    if (!mute) {
        setBackgroundMusicVolume(MUSIC_VOLUME);
        return;
    }
    MUSIC_VOLUME = getBackgroundMusicVolume();
    if (musicEnabled()) Audio::shared().setMusicVolume(0.0f);
}

// ----- effects -----

void VyrAudioManager::preloadEffect(const std::string& file) {
    // The key is the name as given, not the full path, so preloading, playing and unloading must
    // spell it alike.
    if (!effectsEnabled() || preloadedEffects.count(file)) return;
    preloadedEffects[file] = PRELOADED;
    Audio::shared().preloadEffect(fullPath(file));
}

void VyrAudioManager::unloadEffect(const std::string& file) {
    if (!effectsEnabled()) return;
    Audio::shared().unloadEffect(fullPath(file));
    preloadedEffects.erase(file);
}

int VyrAudioManager::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain, bool flag) {
    if (!effectsEnabled() || effectsMute) return 0;
    if (!preloadedEffects.count(file)) return 0;
    int id = SoundEngineUtil::playEffect(fullPath(file), loop, pitch, pan, gain, flag);
    return id == Audio::kInvalidId ? 0 : id;
}

int VyrAudioManager::playSound(int soundType, bool loop, float pitch, float pan, float gain, bool flag) {
    return playEffect(VyrSounds::getFileName(soundType), loop, pitch, pan, gain, flag);
}

void VyrAudioManager::stopEffect(int streamId) {
    if (effectsEnabled()) Audio::shared().stopEffect(streamId);
}

void VyrAudioManager::pauseEffect(int streamId) {
    if (effectsEnabled()) Audio::shared().pauseEffect(streamId);
}

void VyrAudioManager::resumeEffect(int streamId) {
    // Muting has paused the effects; resuming one here would let it run unheard at volume 0.
    if (effectsEnabled() && !effectsMute) Audio::shared().resumeEffect(streamId);
}

void VyrAudioManager::stopAllEffects() {
    if (!effectsEnabled()) return;
    Audio::shared().stopAllEffects();
    // The streams are stopped at this point, so the ids kept by VyrSounds must not be used to
    // reach them again, and the source locks are released as well.
    resetStreamIDs();
    unlockAllSources();
}

void VyrAudioManager::resetStreamIDs() { VyrSounds::clearStreamIds(); }

void VyrAudioManager::setPitchForEffect(int streamId, float pitch) {
    if (effectsEnabled()) SoundEngineUtil::setPitchForEffect(streamId, pitch);
}

float VyrAudioManager::getVolumeForEffect(int streamId) const {
    return effectsEnabled() ? SoundEngineUtil::getVolumeForEffect(streamId) : 0.0f;
}

void VyrAudioManager::setVolumeForEffect(int streamId, float volume) {
    if (effectsEnabled()) SoundEngineUtil::setVolumeForEffect(streamId, volume);
}

// Asks the engine, unlike the music getter, so it answers 0 during a mute; EFFECTS_VOLUME then
// holds the wanted volume.
float VyrAudioManager::getEffectsVolume() const { return effectsEnabled() ? Audio::shared().effectsVolume() : 0.0f; }

void VyrAudioManager::setEffectsVolume(float volume) {
    if (!effectsEnabled()) return;
    if (effectsMute) EFFECTS_VOLUME = volume;
    else Audio::shared().setEffectsVolume(volume);
}

void VyrAudioManager::setEffectsMute(bool mute) {
    // Only a real change pauses, resumes or calls the listener; repeating the present setting just
    // sets the volume again. With the volume at 0.8, a mute keeps 0.8 in EFFECTS_VOLUME, sets the
    // engine to 0 and pauses; the unmute sets 0.8 and then resumes.
    const bool changed = mute != effectsMute;
    effectsMute = mute;
    if (mute) {
        // A second mute would read the engine's 0 and lose the volume to come back to.
        if (changed) EFFECTS_VOLUME = getEffectsVolume();
        if (!effectsEnabled()) return;
        Audio::shared().setEffectsVolume(0.0f);
        if (changed) Audio::shared().pauseAllEffects();
        return;
    }
    // effectsMute is already false here, so this reaches the engine instead of only storing the
    // value again.
    setEffectsVolume(EFFECTS_VOLUME);
    if (!changed || !effectsEnabled()) return;
    // Called once the volume is back and before the paused effects run on, so the listener can act
    // before they are heard.
    if (_effectsUnmuted) _effectsUnmuted();
    Audio::shared().resumeAllEffects();
}

void VyrAudioManager::lockSourceIndexForSoundId(int streamId) {
    if (effectsEnabled()) SoundEngineUtil::lockSourceIndexForSoundId(streamId);
}

void VyrAudioManager::unlockSourceIndexForSoundId(int streamId) {
    if (effectsEnabled()) SoundEngineUtil::unlockSourceIndexForSoundId(streamId);
}

void VyrAudioManager::unsetSoundSourceIndexForSoundId(int streamId) {
    if (effectsEnabled()) SoundEngineUtil::unsetSoundSourceIndexForSoundId(streamId);
}

void VyrAudioManager::unlockAllSources() {
    if (effectsEnabled()) SoundEngineUtil::unlockAllSources();
}

int VyrAudioManager::getSoundIdForFile(const std::string& file) const {
    // -1 keeps sound that is off apart from the 0 that means Java could not be reached.
    return effectsEnabled() ? SoundEngineUtil::getSoundIdForFile(fullPath(file)) : -1;
}

void VyrAudioManager::playMenuButtonSound() { MathUtil::random(); }
