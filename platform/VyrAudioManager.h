#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

/// The game's only way to sound: background music and sound effects, with per-stream pitch and
/// volume, a mute for each, and the registry of preloaded effects (only those play).
///
/// "Enabled" means `GameConfig::SOUND_ENABLED` for effects, and that and
/// `GameConfig::BACKGROUND_MUSIC_ENABLED` for music; every operation is silent while its switch
/// is off. File names are resolved to full paths by the game's file layer before they reach the
/// engine. The engine's own operations go to its sound core; the additions go through
/// `SoundEngineUtil`. Main thread only.
class VyrAudioManager {
public:
    /// The volumes to come back to after a mute; 1.0 at start and again when the manager is made.
    static float MUSIC_VOLUME;
    static float EFFECTS_VOLUME;
    /// The value each registered effect maps to.
    static constexpr int PRELOADED = 2;

    /// Made on first use and never freed.
    static VyrAudioManager* sharedManager();
    /// Who hears that effects were unmuted: the battle registers the setting of its pending
    /// unmute flag here (it restores its loop-sound volumes on its next frame).
    static void setEffectsUnmutedListener(std::function<void()> listener);
    /// Drops the manager so that the next `sharedManager()` makes a fresh one (tests only).
    static void destroyForTesting();
    /// Preloads an effect on the shared manager: the preloader's effect preload, which start-up
    /// registers, so that the effects the preloader warms are known here and can play.
    static void preloadForPreloader(const std::string& fileName);

    VyrAudioManager(const VyrAudioManager&) = delete;
    VyrAudioManager& operator=(const VyrAudioManager&) = delete;

    // Music.
    void preloadBackgroundMusic(const std::string& file);
    /// While music is muted only a looping track starts, at the held volume 0.
    void playBackgroundMusic(const std::string& file, bool loop);
    void pauseBackgroundMusic();
    void stopBackgroundMusic();
    void resumeBackgroundMusic();
    /// `MUSIC_VOLUME`; 0 while music is disabled.
    float getBackgroundMusicVolume() const;
    /// Keeps the volume; the engine hears it unless music is muted.
    void setBackgroundMusicVolume(float volume);
    /// The playing position in seconds; 0 while music is disabled, -1.0 when the Java side cannot
    /// be reached.
    float getBackgroundMusicOffset() const;
    void setBackgroundMusicOffset(float position);
    bool isBackgroundMusicPlaying() const;
    bool getBackgroundMusicMute() const { return backgroundMusicMute; }
    void setBackgroundMusicMute(bool mute);

    // Effects.
    /// Registers the file and has the engine decode it; a registered file is not preloaded again.
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    bool isEffectPreloaded(const std::string& file) const { return preloadedEffects.count(file) != 0; }
    /// The stream id; 0 when sound is off, effects are muted, the file was never preloaded or the
    /// engine plays nothing.
    int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain, bool flag = false);
    /// `playEffect` with the catalogue's file of the sound id.
    int playSound(int soundType, bool loop, float pitch, float pan, float gain, bool flag = false);
    void stopEffect(int streamId);
    void pauseEffect(int streamId);
    /// Only while effects are not muted.
    void resumeEffect(int streamId);
    /// Stops every effect, forgets the kept stream ids and unlocks every source.
    void stopAllEffects();
    /// Every kept stream id back to 0.
    void resetStreamIDs();
    void setPitchForEffect(int streamId, float pitch);
    /// The stream's volume; 0 while sound is off.
    float getVolumeForEffect(int streamId) const;
    void setVolumeForEffect(int streamId, float volume);
    /// The engine's effect volume; 0 while sound is off.
    float getEffectsVolume() const;
    /// While effects are muted the volume is kept for the unmute.
    void setEffectsVolume(float volume);
    bool getEffectsMute() const { return effectsMute; }
    void setEffectsMute(bool mute);

    void lockSourceIndexForSoundId(int streamId);
    void unlockSourceIndexForSoundId(int streamId);
    void unsetSoundSourceIndexForSoundId(int streamId);
    void unlockAllSources();
    /// The loaded file's sound id; -1 while sound is off.
    int getSoundIdForFile(const std::string& file) const;

    /// Menu buttons make no sound; the draw from the random source is kept, so that the random
    /// sequence stays as it is.
    void playMenuButtonSound();

private:
    VyrAudioManager();
    static bool effectsEnabled();
    static bool musicEnabled();
    static std::string fullPath(const std::string& file);

    bool backgroundMusicMute = false;
    bool effectsMute = false;
    std::map<std::string, int> preloadedEffects;

    static std::unique_ptr<VyrAudioManager> _instance;
    static std::function<void()> _effectsUnmuted;
};
