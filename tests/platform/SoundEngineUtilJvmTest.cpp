#include "platform/SoundEngineUtil.h"

#include <gtest/gtest.h>

#include "tests/engine/jni/TestJvm.h"

namespace {

// Without the engine's Java sound helper every addition answers its neutral value.
TEST(SoundEngineUtilMissingJvm, EveryCallAnswersItsNeutralValue) {
    START_TEST_JVM(env, ::testing::TempDir());
    EXPECT_EQ(SoundEngineUtil::playEffect("laserstrike.wav", false, 1.0f, 0.0f, 1.0f, false), 0);
    EXPECT_FLOAT_EQ(SoundEngineUtil::getBackgroundMusicOffset(), -1.0f);
    EXPECT_EQ(SoundEngineUtil::getSoundIdForFile("laserstrike.wav"), 0);
    EXPECT_FLOAT_EQ(SoundEngineUtil::getVolumeForEffect(1), -1.0f);
    SoundEngineUtil::setBackgroundMusicOffset(3.0f);
    SoundEngineUtil::lockSourceIndexForSoundId(1);
    SoundEngineUtil::unlockSourceIndexForSoundId(1);
    SoundEngineUtil::unlockAllSources();
    SoundEngineUtil::unsetSoundSourceIndexForSoundId(1);
    SoundEngineUtil::setPitchForEffect(1, 1.2f);
    SoundEngineUtil::setVolumeForEffect(1, 0.5f);
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST(SoundEngineUtilJvm, AFileThatCannotPlayAnswersZero) {
    START_TEST_JVM(env, TestJvm::jarPath());
    EXPECT_EQ(SoundEngineUtil::playEffect("/nonexistent/solvane/none.wav", false, 1.0f, 0.0f, 1.0f, false), 0);
    EXPECT_EQ(SoundEngineUtil::getSoundIdForFile("/nonexistent/solvane/none.wav"), 0);
    EXPECT_FALSE(env->ExceptionCheck());
}

}  // namespace
