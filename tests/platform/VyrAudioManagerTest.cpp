#include "platform/VyrAudioManager.h"

#include <gtest/gtest.h>

#include "tests/platform/AudioTestSupport.h"
#include "tests/support/MissingEnvironment.h"

namespace {

class AudioManager : public ::testing::Test, protected AudioManagerFixture {
protected:
    // The caller returns when this skipped or failed its test.
    void requireDevice() {
        if (!audio().hasDevice()) SKIP_FOR_MISSING_ENVIRONMENT("no sound device, not even OpenAL Soft's null output");
    }
};

TEST_F(AudioManager, VolumesStartAtOneWhenTheManagerIsMade) {
    VyrAudioManager::MUSIC_VOLUME = 0.25f;
    VyrAudioManager::EFFECTS_VOLUME = 0.25f;
    VyrAudioManager::destroyForTesting();
    manager();
    EXPECT_FLOAT_EQ(VyrAudioManager::MUSIC_VOLUME, 1.0f);
    EXPECT_FLOAT_EQ(VyrAudioManager::EFFECTS_VOLUME, 1.0f);
    EXPECT_FALSE(manager().getBackgroundMusicMute());
    EXPECT_FALSE(manager().getEffectsMute());
}

TEST_F(AudioManager, PreloadingTheSameFileTwiceRegistersAndDecodesItOnce) {
    manager().preloadEffect("laserstrike.wav");
    manager().preloadEffect("laserstrike.wav");
    EXPECT_TRUE(manager().isEffectPreloaded("laserstrike.wav"));
    EXPECT_EQ(reads["laserstrike.wav"], 1);
    EXPECT_GE(audio().soundIdForFile("laserstrike.wav"), 1);
}

TEST_F(AudioManager, ASoundNeverPreloadedPlaysNothing) {
    EXPECT_EQ(manager().playSound(SoundTypeNS::LASERSTRIKE, false, 1.0f, 0.0f, 1.0f, false), 0);
    EXPECT_EQ(manager().playEffect("coin_magic.wav", false, 1.0f, 0.0f, 1.0f), 0);
    EXPECT_TRUE(audio().playLog().empty());
    EXPECT_EQ(reads["laserstrike.wav"], 0);
}

TEST_F(AudioManager, UnloadingForgetsTheRegistration) {
    manager().preloadEffect("coin_magic.wav");
    manager().unloadEffect("coin_magic.wav");
    EXPECT_FALSE(manager().isEffectPreloaded("coin_magic.wav"));
    EXPECT_EQ(audio().soundIdForFile("coin_magic.wav"), 0);
    EXPECT_EQ(manager().playEffect("coin_magic.wav", false, 1.0f, 0.0f, 1.0f), 0);
}

TEST_F(AudioManager, MutedEffectsPlayNothing) {
    manager().preloadEffect("coin_magic.wav");
    manager().setEffectsMute(true);
    EXPECT_EQ(manager().playEffect("coin_magic.wav", false, 1.0f, 0.0f, 1.0f), 0);
    EXPECT_TRUE(audio().playLog().empty());
}

TEST_F(AudioManager, WithSoundOffEveryOperationIsSilent) {
    GameConfig::SOUND_ENABLED = false;
    manager().preloadEffect("coin_magic.wav");
    EXPECT_FALSE(manager().isEffectPreloaded("coin_magic.wav"));
    EXPECT_EQ(reads["coin_magic.wav"], 0);
    EXPECT_EQ(manager().playEffect("coin_magic.wav", false, 1.0f, 0.0f, 1.0f), 0);
    manager().playBackgroundMusic("dnb.mp3", true);
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_FALSE(manager().isBackgroundMusicPlaying());
    manager().setBackgroundMusicVolume(0.3f);
    manager().setEffectsVolume(0.3f);
    EXPECT_FLOAT_EQ(audio().musicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio().effectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(manager().getBackgroundMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(manager().getEffectsVolume(), 0.0f);
    EXPECT_FLOAT_EQ(manager().getVolumeForEffect(1), 0.0f);
    EXPECT_FLOAT_EQ(manager().getBackgroundMusicOffset(), 0.0f);
    EXPECT_EQ(manager().getSoundIdForFile("coin_magic.wav"), -1);
}

TEST_F(AudioManager, WithMusicOffEffectsStillWork) {
    GameConfig::BACKGROUND_MUSIC_ENABLED = false;
    manager().playBackgroundMusic("dnb.mp3", true);
    EXPECT_FALSE(audio().isMusicPlaying());
    manager().preloadEffect("coin_magic.wav");
    EXPECT_TRUE(manager().isEffectPreloaded("coin_magic.wav"));
}

TEST_F(AudioManager, MutedMusicStartsOnlyALoopingTrackAndAtVolumeZero) {
    manager().setBackgroundMusicVolume(0.6f);
    manager().setBackgroundMusicMute(true);
    EXPECT_FLOAT_EQ(audio().musicVolume(), 0.0f);
    manager().playBackgroundMusic("dnb.mp3", false);
    EXPECT_FALSE(audio().isMusicPlaying());
    manager().playBackgroundMusic("dnb.mp3", true);
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_FLOAT_EQ(audio().musicVolume(), 0.0f);
    manager().setBackgroundMusicMute(false);
    EXPECT_FLOAT_EQ(audio().musicVolume(), 0.6f);
    EXPECT_TRUE(manager().isBackgroundMusicPlaying());
}

TEST_F(AudioManager, AMusicVolumeSetWhileMutedIsHeardOnUnmute) {
    manager().setBackgroundMusicMute(true);
    manager().setBackgroundMusicVolume(0.4f);
    EXPECT_FLOAT_EQ(audio().musicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(manager().getBackgroundMusicVolume(), 0.4f);
    manager().setBackgroundMusicMute(false);
    EXPECT_FLOAT_EQ(audio().musicVolume(), 0.4f);
}

TEST_F(AudioManager, MutedMusicDoesNotResume) {
    manager().playBackgroundMusic("theme.mp3", true);
    manager().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isMusicPlaying());
    manager().setBackgroundMusicMute(true);
    manager().resumeBackgroundMusic();
    EXPECT_FALSE(audio().isMusicPlaying());
    manager().setBackgroundMusicMute(false);
    manager().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isMusicPlaying());
    manager().stopBackgroundMusic();
    EXPECT_FALSE(manager().isBackgroundMusicPlaying());
}

TEST_F(AudioManager, AnEffectsVolumeSetWhileMutedIsHeardOnUnmute) {
    manager().setEffectsVolume(0.8f);
    manager().setEffectsMute(true);
    EXPECT_FLOAT_EQ(audio().effectsVolume(), 0.0f);
    EXPECT_FLOAT_EQ(VyrAudioManager::EFFECTS_VOLUME, 0.8f);
    manager().setEffectsVolume(0.5f);
    EXPECT_FLOAT_EQ(audio().effectsVolume(), 0.0f);
    manager().setEffectsMute(false);
    EXPECT_FLOAT_EQ(audio().effectsVolume(), 0.5f);
    EXPECT_FLOAT_EQ(manager().getEffectsVolume(), 0.5f);
}

TEST_F(AudioManager, MutingTwiceKeepsTheVolumeToComeBackTo) {
    manager().setEffectsVolume(0.7f);
    manager().setEffectsMute(true);
    manager().setEffectsMute(true);
    manager().setEffectsMute(false);
    EXPECT_FLOAT_EQ(audio().effectsVolume(), 0.7f);
}

TEST_F(AudioManager, MutingPausesPlayingEffectsAndUnmutingResumesThem) {
    requireDevice();
    if (IsSkipped() || HasFatalFailure()) return;
    int id = audio().playEffect("wind_loop.wav", true, 1.0f, 0.0f, 1.0f);
    ASSERT_GE(id, 1);
    manager().setEffectsMute(true);
    EXPECT_TRUE(audio().isEffectPaused(id));
    manager().resumeEffect(id);
    EXPECT_TRUE(audio().isEffectPaused(id));  // no effect resumes while muted
    manager().setEffectsMute(false);
    EXPECT_FALSE(audio().isEffectPaused(id));
    EXPECT_TRUE(audio().isEffectActive(id));
    manager().pauseEffect(id);
    EXPECT_TRUE(audio().isEffectPaused(id));
    manager().resumeEffect(id);
    EXPECT_FALSE(audio().isEffectPaused(id));
    manager().stopEffect(id);
    EXPECT_FALSE(audio().isEffectActive(id));
}

TEST_F(AudioManager, OnlyAChangeToUnmutedTellsTheBattle) {
    int told = 0;
    VyrAudioManager::setEffectsUnmutedListener([&] { ++told; });
    manager().setEffectsMute(false);
    EXPECT_EQ(told, 0);
    manager().setEffectsMute(true);
    EXPECT_EQ(told, 0);
    manager().setEffectsMute(false);
    EXPECT_EQ(told, 1);
    manager().setEffectsMute(false);
    EXPECT_EQ(told, 1);
}

TEST_F(AudioManager, StoppingAllEffectsForgetsTheKeptStreamIds) {
    requireDevice();
    if (IsSkipped() || HasFatalFailure()) return;
    int id = audio().playEffect("wind_loop.wav", true, 1.0f, 0.0f, 1.0f);
    VyrSounds::SET_STREAM_ID(3, id);
    VyrSounds::SET_STREAM_ID(127, 99);
    manager().stopAllEffects();
    EXPECT_FALSE(audio().isEffectActive(id));
    EXPECT_EQ(VyrSounds::GET_STREAM_ID(3), 0);
    EXPECT_EQ(VyrSounds::GET_STREAM_ID(127), 0);
}

TEST_F(AudioManager, ResettingStreamIdsLeavesEffectsPlaying) {
    requireDevice();
    if (IsSkipped() || HasFatalFailure()) return;
    int id = audio().playEffect("wind_loop.wav", true, 1.0f, 0.0f, 1.0f);
    VyrSounds::SET_STREAM_ID(5, id);
    manager().resetStreamIDs();
    EXPECT_EQ(VyrSounds::GET_STREAM_ID(5), 0);
    EXPECT_TRUE(audio().isEffectActive(id));
}

TEST_F(AudioManager, TheMenuButtonSoundPlaysNothing) {
    manager().preloadEffect("coin_magic.wav");
    manager().playMenuButtonSound();
    EXPECT_TRUE(audio().playLog().empty());
}

}  // namespace
