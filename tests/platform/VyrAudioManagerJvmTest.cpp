// The audio manager's plays and per-stream calls go through the engine's Java sound helper, whose
// natives reach the same sound core as the manager's own calls.
#include "platform/VyrAudioManager.h"

#include <gtest/gtest.h>

#include "tests/engine/jni/TestJvm.h"
#include "tests/platform/AudioTestSupport.h"
#include "tests/support/MissingEnvironment.h"

namespace {

class AudioManagerJvm : public ::testing::Test, protected AudioManagerFixture {};

TEST_F(AudioManagerJvm, APreloadedSoundPlaysWithItsArgumentsAndAStreamIdTheCoreKnows) {
    START_TEST_JVM(env, TestJvm::jarPath());
    manager().preloadEffect(VyrSounds::getFileName(SoundTypeNS::LASERSTRIKE));
    int id = manager().playSound(SoundTypeNS::LASERSTRIKE, false, 1.05f, 0.0f, 1.0f, false);
    ASSERT_GE(id, 1);
    EXPECT_NE(id, engine::Audio::kInvalidId);
    std::vector<engine::PlayLogEntry> log = audio().playLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].path, "laserstrike.wav");
    EXPECT_EQ(log[0].id, id);
    EXPECT_FALSE(log[0].loop);
    EXPECT_FLOAT_EQ(log[0].pitch, 1.05f);
    EXPECT_FLOAT_EQ(log[0].gain, 1.0f);
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(AudioManagerJvm, PerStreamVolumeAndPitchReachThePlayingStream) {
    START_TEST_JVM(env, TestJvm::jarPath());
    manager().preloadEffect("wind_loop.wav");
    int id = manager().playEffect("wind_loop.wav", true, 1.0f, 0.0f, 1.0f, false);
    ASSERT_GE(id, 1);
    EXPECT_FLOAT_EQ(manager().getVolumeForEffect(id), 1.0f);
    manager().setVolumeForEffect(id, 0.25f);
    EXPECT_FLOAT_EQ(manager().getVolumeForEffect(id), 0.25f);
    EXPECT_FLOAT_EQ(audio().volumeForEffect(id), 0.25f);
    EXPECT_FLOAT_EQ(manager().getVolumeForEffect(id + 1000), -1.0f);
    manager().setPitchForEffect(id, 1.5f);
    EXPECT_TRUE(audio().isEffectActive(id));
    EXPECT_EQ(manager().getSoundIdForFile("wind_loop.wav"), audio().soundIdForFile("wind_loop.wav"));
    EXPECT_GE(manager().getSoundIdForFile("wind_loop.wav"), 1);
    EXPECT_EQ(manager().getSoundIdForFile("coin_magic.wav"), 0);
}

TEST_F(AudioManagerJvm, AForgottenStreamNoLongerAnswersByItsId) {
    START_TEST_JVM(env, TestJvm::jarPath());
    manager().preloadEffect("wind_loop.wav");
    int id = manager().playEffect("wind_loop.wav", true, 1.0f, 0.0f, 1.0f);
    ASSERT_GE(id, 1);
    manager().unsetSoundSourceIndexForSoundId(id);
    EXPECT_FLOAT_EQ(manager().getVolumeForEffect(id), -1.0f);
}

TEST_F(AudioManagerJvm, LockedStreamsKeepTheirSourcesUntilAllAreStopped) {
    START_TEST_JVM(env, TestJvm::jarPath());
    if (!audio().hasDevice()) SKIP_FOR_MISSING_ENVIRONMENT("no sound device");
    manager().preloadEffect("laserstrike.wav");
    std::vector<int> ids;
    for (int i = 0; i < engine::Audio::kSourceCount; ++i) {
        int id = manager().playEffect("laserstrike.wav", false, 1.0f, 0.0f, 1.0f);
        ASSERT_GE(id, 1);
        manager().lockSourceIndexForSoundId(id);
        ids.push_back(id);
    }
    // Every source holds a locked stream: nothing may take one.
    EXPECT_EQ(manager().playEffect("laserstrike.wav", false, 1.0f, 0.0f, 1.0f), 0);
    manager().unlockSourceIndexForSoundId(ids.front());
    EXPECT_GE(manager().playEffect("laserstrike.wav", false, 1.0f, 0.0f, 1.0f), 1);
    for (int id : ids) manager().lockSourceIndexForSoundId(id);
    manager().stopAllEffects();  // also unlocks every source
    for (int id : ids) EXPECT_FALSE(audio().isEffectActive(id));
    EXPECT_GE(manager().playEffect("laserstrike.wav", false, 1.0f, 0.0f, 1.0f), 1);
}

TEST_F(AudioManagerJvm, TheMusicPositionIsReadAndMovedInSeconds) {
    START_TEST_JVM(env, TestJvm::jarPath());
    manager().playBackgroundMusic("dnb.mp3", true);
    ASSERT_TRUE(manager().isBackgroundMusicPlaying());
    manager().pauseBackgroundMusic();  // a paused track stands where it was moved to
    manager().setBackgroundMusicOffset(2.5f);
    EXPECT_NEAR(manager().getBackgroundMusicOffset(), 2.5f, 0.01f);
    EXPECT_NEAR(audio().musicOffset(), 2.5f, 0.01f);
}

TEST_F(AudioManagerJvm, MutedOrOffEffectsDoNotReachTheJavaSide) {
    START_TEST_JVM(env, TestJvm::jarPath());
    manager().preloadEffect("coin_magic.wav");
    manager().setEffectsMute(true);
    EXPECT_EQ(manager().playEffect("coin_magic.wav", false, 1.0f, 0.0f, 1.0f), 0);
    manager().setEffectsMute(false);
    GameConfig::SOUND_ENABLED = false;
    EXPECT_EQ(manager().playEffect("coin_magic.wav", false, 1.0f, 0.0f, 1.0f), 0);
    EXPECT_TRUE(audio().playLog().empty());
    GameConfig::SOUND_ENABLED = true;
    EXPECT_GE(manager().playEffect("coin_magic.wav", false, 1.0f, 0.0f, 1.0f), 1);
}

TEST_F(AudioManagerJvm, InstalledFilesReachTheEngineByTheirFullPath) {
    START_TEST_JVM(env, TestJvm::jarPath());
    const std::string bundle = folders.base + "bundle/";
    FileUtil::setBundlePath(bundle);
    manager().preloadEffect("coin_magic.wav");
    EXPECT_GE(audio().soundIdForFile(bundle + "coin_magic.wav"), 1);
    ASSERT_GE(manager().playEffect("coin_magic.wav", false, 1.0f, 0.0f, 1.0f), 1);
    ASSERT_EQ(audio().playLog().size(), 1u);
    EXPECT_EQ(audio().playLog()[0].path, bundle + "coin_magic.wav");
    EXPECT_EQ(manager().getSoundIdForFile("coin_magic.wav"), audio().soundIdForFile(bundle + "coin_magic.wav"));
}

}  // namespace
