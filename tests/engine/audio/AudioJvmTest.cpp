/*
 * Starts a test JVM, calls the static sound methods of the Java helper class through JNI, and
 * compares their answers with the native core behind engine::Audio::shared(). A generated tone is
 * written to a temporary WAV, played through Java, and the stream id that comes back drives the
 * volume calls after it. Two small wrappers turn lookup failures and Java exceptions into negative
 * numbers, so the test compares plain values.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "engine/audio/Audio.h"
#include "engine/jni/JniHelper.h"
#include "tests/engine/audio/SoundFixtures.h"
#include "tests/engine/jni/TestJvm.h"

namespace {

using engine::JniHelper;
using engine::JniMethodInfo;

constexpr const char* kHelper = "com/solvane/engine/EngineHelper";

// Answers Java's stream id, or -1 when the method isn't found and -3 when the call threw. Both
// differ from the 0 expected for a missing file and from the ids of 1 and up, so a broken bridge
// can't pass for either.
int playThroughJava(const std::string& path) {
    JniMethodInfo info;
    if (!JniHelper::findStaticMethod(info, kHelper, "playEffect", "(Ljava/lang/String;ZFFFZ)I")) return -1;
    jstring text = JniHelper::newStringUTF8(info.env, path);
    jint id = info.env->CallStaticIntMethod(info.classID, info.methodID, text, JNI_FALSE, 1.0f, 0.0f, 1.0f, JNI_FALSE);
    // The result of a JNI call that threw is undefined, so it is replaced. DeleteLocalRef is among
    // the few JNI functions that may run while an exception is pending.
    if (info.env->ExceptionCheck()) id = -3;
    info.env->DeleteLocalRef(text);
    info.env->DeleteLocalRef(info.classID);
    return id;
}

float volumeThroughJava(int id) {
    JniMethodInfo info;
    // Answers -2 here, because -1 is the volume the test expects for an unknown stream.
    if (!JniHelper::findStaticMethod(info, kHelper, "getVolumeForEffect", "(I)F")) return -2;
    float volume = info.env->CallStaticFloatMethod(info.classID, info.methodID, id);
    if (info.env->ExceptionCheck()) volume = -3;
    info.env->DeleteLocalRef(info.classID);
    return volume;
}

TEST(SoundHelperJvm, JavaSoundCallsReachTheNativeCore) {
    START_TEST_JVM(env, TestJvm::jarPath());
    // The process id keeps test processes that run at the same time from writing to one file.
    std::string path = std::string(::testing::TempDir()) + "solvane_sound_" + std::to_string(getpid()) + ".wav";
    std::vector<unsigned char> wav = makeWav(1.0);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Java asks for it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));

    int id = playThroughJava(path);
    EXPECT_GE(id, 1);
    EXPECT_NE(id, engine::Audio::kInvalidId);
    EXPECT_EQ(playThroughJava(path + ".missing"), 0);
    EXPECT_FLOAT_EQ(volumeThroughJava(id), 1.0f);
    EXPECT_FLOAT_EQ(volumeThroughJava(id + 100), -1.0f);

    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::findStaticMethod(info, kHelper, "setVolumeForEffect", "(IF)V"));
    info.env->CallStaticVoidMethod(info.classID, info.methodID, id, 0.5f);
    EXPECT_FALSE(env->ExceptionCheck());
    info.env->DeleteLocalRef(info.classID);
    EXPECT_FLOAT_EQ(volumeThroughJava(id), 0.5f);
    // The Java side and the game's own calls share one core, so ids agree.
    EXPECT_FLOAT_EQ(engine::Audio::shared().volumeForEffect(id), 0.5f);

    ASSERT_TRUE(JniHelper::findStaticMethod(info, kHelper, "getSoundIdForFile", "(Ljava/lang/String;)I"));
    jstring text = JniHelper::newStringUTF8(env, path);
    jint soundId = info.env->CallStaticIntMethod(info.classID, info.methodID, text);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(soundId, engine::Audio::shared().soundIdForFile(path));
    EXPECT_GE(engine::Audio::shared().soundIdForFile(path), 1);
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(info.classID);

    ASSERT_TRUE(JniHelper::findStaticMethod(info, kHelper, "getBackgroundMusicOffset", "()F"));
    float offset = info.env->CallStaticFloatMethod(info.classID, info.methodID);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_FLOAT_EQ(offset, 0.0f);
    env->DeleteLocalRef(info.classID);
    std::remove(path.c_str());
}

}  // namespace
