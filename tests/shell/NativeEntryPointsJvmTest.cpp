/*
 * Checks the game's native library from the outside, the way a Java VM meets it: the library is
 * opened at run time and asked for its entry points by name. The test starts a VM to get a real
 * JavaVM pointer, calls the load hook itself, and checks its answer and the numeric locale it
 * leaves behind. The same library handle is then searched for each native method's exported
 * symbol.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <clocale>
#include <string>

#include "tests/engine/jni/TestJvm.h"

namespace {

TEST(NativeEntryPointsJvm, TheLoadHookAnswers14AndKeepsNumbersInTheCLocale) {
    START_TEST_JVM(env, TestJvm::jarPath());
    JavaVM* vm = nullptr;
    ASSERT_EQ(env->GetJavaVM(&vm), JNI_OK);
    // RTLD_NOW resolves the library's undefined functions during the open, so a missing dependency
    // fails at the next check with dlerror's text and not at some later call. RTLD_LOCAL keeps its
    // symbols out of the global scope, so lookups must go through this handle.
    void* library = dlopen(SOLVANE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // A plain dlopen does not run JNI_OnLoad; the VM does that for libraries it loads itself. The
    // hook is therefore looked up and called by hand, after a cast to the signature JNI gives it.
    auto onLoad = reinterpret_cast<jint (*)(JavaVM*, void*)>(dlsym(library, "JNI_OnLoad"));
    ASSERT_NE(onLoad, nullptr);
    // The VM leaves the process in the environment's locale; the hook takes numbers back to "C".
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C.utf8"), nullptr);
    EXPECT_EQ(onLoad(vm, nullptr), JNI_VERSION_1_4);
    // A null locale name asks for the current setting without changing it. The answer is wrapped
    // in a string so that text is compared, not pointers.
    EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), "C");
    // Every native the Java layer declares is exported by name.
    for (const char* name : {"Java_com_android_game_IabManager_nativeAddTransaction",
                             "Java_com_android_game_IabManager_nativeProvideContentForProduct",
                             "Java_com_android_game_IabManager_nativeSetIabEnabled",
                             "Java_com_android_game_KGooglePlayManager_nativeSetUUID",
                             "Java_com_android_game_KGooglePlayManager_onAchievementLoad",
                             "Java_com_android_game_KGooglePlayManager_onAchievementLoadFinished",
                             "Java_com_android_game_GameActivity_nativeSendVersion",
                             "Java_com_android_game_GameActivity_nativeSendLowMemoryWarning",
                             "Java_com_android_game_GameActivity_nativeHandleLocalNotification",
                             "Java_com_android_game_GameActivity_nativeSetUseLargeScale",
                             "Java_com_android_game_PlatformUtils_nativeWriteFailed",
                             "Java_com_solvane_engine_EngineRenderer_nativeInit",
                             "Java_com_solvane_engine_EngineRenderer_nativeRender",
                             "Java_com_solvane_engine_EngineRenderer_nativePause",
                             "Java_com_solvane_engine_EngineRenderer_nativeResume",
                             "Java_com_solvane_engine_EngineUtils_nativeSetWriteablePath",
                             "Java_com_solvane_engine_EngineUtils_nativeSetCachePath",
                             "Java_com_solvane_engine_EngineUtils_nativeSetObbPath",
                             "Java_com_solvane_engine_EngineUtils_nativeSetPackagePath",
                             "Java_com_solvane_engine_EngineHelper_nativePlayEffect",
                             "Java_com_android_game_SensorGraphJNI_init",
                             "Java_com_android_game_SensorGraphJNI_surfaceCreated",
                             "Java_com_android_game_SensorGraphJNI_surfaceChanged",
                             "Java_com_android_game_SensorGraphJNI_drawFrame",
                             "Java_com_android_game_SensorGraphJNI_pause",
                             "Java_com_android_game_SensorGraphJNI_resume",
                             "Java_com_android_game_SensorGraphJNI_keyChanged"}) {
        // An expectation and not an assertion, so one run names every missing symbol. It proves
        // the name is exported, but says nothing about the parameters.
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    }
}

}  // namespace
