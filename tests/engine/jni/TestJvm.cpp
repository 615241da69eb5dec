/*
 * Starts one Java VM inside the test process, ties the native methods of the Java classes to their
 * C++ functions, and offers small helpers for calling Java from tests. start() has to come first:
 * it creates the VM, registers the natives and hands the VM to both JNI helpers, and later calls
 * reuse it. The other helpers take the JNIEnv it returns and clear the Java exceptions their calls
 * raise. The last part counts the calling thread's JNI local references through JVMTI, so that a
 * test can notice one left behind.
 */
#include "tests/engine/jni/TestJvm.h"

#include <gtest/gtest.h>

#include <jvmti.h>

#include <vector>

#include "engine/jni/JniHelper.h"
#include "platform/VyrJniHelper.h"

#if defined(__SANITIZE_THREAD__)
// GCC announces the thread sanitizer with a macro of its own, Clang through __has_feature. The
// second test is nested, because a compiler without __has_feature could not parse its use in the
// same condition.
#define SOLVANE_TEST_JVM_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SOLVANE_TEST_JVM_UNDER_TSAN 1
#endif
#endif

extern "C" {
// The engine's natives.
JNIEXPORT void JNICALL Java_com_solvane_engine_EngineRenderer_nativeInit(JNIEnv*, jclass, jint, jint);
// These functions are defined elsewhere and declared here so that the table below can take their
// addresses; one that is not linked in then fails at link time rather than at its first call. The
// jclass parameter marks them as natives of static Java methods.
JNIEXPORT jint JNICALL Java_com_solvane_engine_EngineRenderer_nativeRender(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_solvane_engine_EngineRenderer_nativePause(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_solvane_engine_EngineRenderer_nativeResume(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_solvane_engine_EngineRenderer_nativeKey(JNIEnv*, jclass, jint, jboolean);
JNIEXPORT void JNICALL Java_com_solvane_engine_EngineRenderer_nativeTouch(JNIEnv*, jclass, jint, jint, jfloat, jfloat);
JNIEXPORT jboolean JNICALL Java_com_solvane_engine_EngineRenderer_nativeScreenshot(JNIEnv*, jclass, jstring);
JNIEXPORT void JNICALL Java_com_solvane_engine_EngineRenderer_nativeSetFixedDelta(JNIEnv*, jclass, jdouble);
JNIEXPORT void JNICALL Java_com_solvane_engine_EngineRenderer_nativeSetOption(JNIEnv*, jclass, jstring, jstring);
JNIEXPORT void JNICALL Java_com_solvane_engine_EngineUtils_nativeSetPackagePath(JNIEnv*, jclass, jstring);
JNIEXPORT jint JNICALL Java_com_solvane_engine_EngineHelper_nativePlayEffect(JNIEnv*, jclass, jstring, jboolean, jfloat,
                                                                              jfloat, jfloat, jboolean);
JNIEXPORT void JNICALL Java_com_solvane_engine_EngineHelper_nativeSetPitchForEffect(JNIEnv*, jclass, jint, jfloat);
JNIEXPORT jfloat JNICALL Java_com_solvane_engine_EngineHelper_nativeGetVolumeForEffect(JNIEnv*, jclass, jint);
JNIEXPORT void JNICALL Java_com_solvane_engine_EngineHelper_nativeSetVolumeForEffect(JNIEnv*, jclass, jint, jfloat);
JNIEXPORT jfloat JNICALL Java_com_solvane_engine_EngineHelper_nativeGetBackgroundMusicOffset(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_solvane_engine_EngineHelper_nativeSetBackgroundMusicOffset(JNIEnv*, jclass, jfloat);
JNIEXPORT void JNICALL Java_com_solvane_engine_EngineHelper_nativeLockSourceIndexForSoundId(JNIEnv*, jclass, jint);
JNIEXPORT void JNICALL Java_com_solvane_engine_EngineHelper_nativeUnlockSourceIndexForSoundId(JNIEnv*, jclass, jint);
JNIEXPORT void JNICALL Java_com_solvane_engine_EngineHelper_nativeUnlockAllSources(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_solvane_engine_EngineHelper_nativeUnsetSoundSourceIndexForSoundId(JNIEnv*, jclass, jint);
JNIEXPORT jint JNICALL Java_com_solvane_engine_EngineHelper_nativeGetSoundIdForFile(JNIEnv*, jclass, jstring);
// The game's natives.
JNIEXPORT void JNICALL Java_com_solvane_engine_EngineUtils_nativeSetWriteablePath(JNIEnv*, jclass, jstring);
JNIEXPORT void JNICALL Java_com_solvane_engine_EngineUtils_nativeSetCachePath(JNIEnv*, jclass, jstring);
JNIEXPORT void JNICALL Java_com_solvane_engine_EngineUtils_nativeSetObbPath(JNIEnv*, jclass, jstring);
JNIEXPORT void JNICALL Java_com_android_game_KGooglePlayManager_nativeSetUUID(JNIEnv*, jclass, jstring);
JNIEXPORT void JNICALL Java_com_android_game_KGooglePlayManager_onAchievementLoad(JNIEnv*, jclass, jstring);
JNIEXPORT void JNICALL Java_com_android_game_KGooglePlayManager_onAchievementLoadFinished(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_android_game_IabManager_nativeAddTransaction(JNIEnv*, jclass, jstring, jstring);
JNIEXPORT void JNICALL Java_com_android_game_IabManager_nativeProvideContentForProduct(JNIEnv*, jclass, jstring);
JNIEXPORT void JNICALL Java_com_android_game_IabManager_nativeSetIabEnabled(JNIEnv*, jclass, jboolean);
JNIEXPORT void JNICALL Java_com_android_game_GameActivity_nativeSendVersion(JNIEnv*, jclass, jstring);
JNIEXPORT void JNICALL Java_com_android_game_GameActivity_nativeSendLowMemoryWarning(JNIEnv*, jclass, jstring);
JNIEXPORT void JNICALL Java_com_android_game_GameActivity_nativeHandleLocalNotification(JNIEnv*, jclass, jstring);
JNIEXPORT void JNICALL Java_com_android_game_GameActivity_nativeSetUseLargeScale(JNIEnv*, jclass, jboolean);
JNIEXPORT void JNICALL Java_com_android_game_PlatformUtils_nativeWriteFailed(JNIEnv*, jclass, jstring);
JNIEXPORT jint JNICALL Java_com_android_game_IAMMessageManagerBridgeJNI_displayPreferenceCurrentPage(JNIEnv*, jclass);
JNIEXPORT jint JNICALL Java_com_android_game_IAMMessageManagerBridgeJNI_checkPageIsDisplayed(JNIEnv*, jclass, jstring);
JNIEXPORT jint JNICALL Java_com_android_game_IAMMessageManagerBridgeJNI_setRewardIfWithinLimits(JNIEnv*, jclass, jstring, jstring);
JNIEXPORT void JNICALL Java_com_android_game_IAMMessageManagerBridgeJNI_applyAnyReward(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_android_game_IAMMessageManagerBridgeJNI_planetEngineIAMDismissed(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_android_game_IAMMessageManagerBridgeJNI_notifyPlanetEngineIAMOnScreen(JNIEnv*, jclass);
JNIEXPORT jboolean JNICALL Java_com_android_game_IAMMessageManagerBridgeJNI_shouldUnregisterInAppMessageManager(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_android_game_IAMMessageManagerBridgeJNI_buildDeepLinkInfo(JNIEnv*, jclass, jstring);
JNIEXPORT jboolean JNICALL Java_com_android_game_IAMMessageManagerBridgeJNI_isGDPRlocale(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_android_game_IAMMessageManagerBridgeJNI_cloudContinueOverwrite(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_android_game_IAMMessageManagerBridgeJNI_cloudCancelOverwrite(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_android_game_IAMMessageManagerBridgeJNI_cloudNeedsSync(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_android_game_IAMMessageManagerBridgeJNI_internetCheckNeeded(JNIEnv*, jclass);
}

namespace {

// The natives of one Java class. The path is written with slashes, as FindClass expects it.
struct NativeClass {
    const char* path;
    std::vector<JNINativeMethod> methods;
};

// The casts are needed because JNINativeMethod has non-const char pointers and an untyped function
// pointer. They also remove all type checking: the compiler does not notice when a signature
// string disagrees with its function.
#define NATIVE(name, signature, function) \
    JNINativeMethod { const_cast<char*>(name), const_cast<char*>(signature), reinterpret_cast<void*>(&function) }

// Lists each native with its Java name and JNI signature, which has to match both the Java
// declaration and the C++ one above. For example "(Ljava/lang/String;ZFFFZ)I" stands for a
// jstring, a jboolean, three jfloats and a jboolean, returning a jint, as in nativePlayEffect. A
// new native needs a declaration above and a line here; without the line, registration does not
// cover it.
std::vector<NativeClass> libraryNatives() {
    return {
        {"com/solvane/engine/EngineRenderer",
         {NATIVE("nativeInit", "(II)V", Java_com_solvane_engine_EngineRenderer_nativeInit),
          NATIVE("nativeRender", "()I", Java_com_solvane_engine_EngineRenderer_nativeRender),
          NATIVE("nativePause", "()V", Java_com_solvane_engine_EngineRenderer_nativePause),
          NATIVE("nativeResume", "()V", Java_com_solvane_engine_EngineRenderer_nativeResume),
          NATIVE("nativeKey", "(IZ)V", Java_com_solvane_engine_EngineRenderer_nativeKey),
          NATIVE("nativeTouch", "(IIFF)V", Java_com_solvane_engine_EngineRenderer_nativeTouch),
          NATIVE("nativeScreenshot", "(Ljava/lang/String;)Z", Java_com_solvane_engine_EngineRenderer_nativeScreenshot),
          NATIVE("nativeSetFixedDelta", "(D)V", Java_com_solvane_engine_EngineRenderer_nativeSetFixedDelta),
          NATIVE("nativeSetOption", "(Ljava/lang/String;Ljava/lang/String;)V",
                 Java_com_solvane_engine_EngineRenderer_nativeSetOption)}},
        {"com/solvane/engine/EngineUtils",
         {NATIVE("nativeSetPackagePath", "(Ljava/lang/String;)V", Java_com_solvane_engine_EngineUtils_nativeSetPackagePath),
          NATIVE("nativeSetWriteablePath", "(Ljava/lang/String;)V", Java_com_solvane_engine_EngineUtils_nativeSetWriteablePath),
          NATIVE("nativeSetCachePath", "(Ljava/lang/String;)V", Java_com_solvane_engine_EngineUtils_nativeSetCachePath),
          NATIVE("nativeSetObbPath", "(Ljava/lang/String;)V", Java_com_solvane_engine_EngineUtils_nativeSetObbPath)}},
        {"com/solvane/engine/EngineHelper",
         {NATIVE("nativePlayEffect", "(Ljava/lang/String;ZFFFZ)I", Java_com_solvane_engine_EngineHelper_nativePlayEffect),
          NATIVE("nativeSetPitchForEffect", "(IF)V", Java_com_solvane_engine_EngineHelper_nativeSetPitchForEffect),
          NATIVE("nativeGetVolumeForEffect", "(I)F", Java_com_solvane_engine_EngineHelper_nativeGetVolumeForEffect),
          NATIVE("nativeSetVolumeForEffect", "(IF)V", Java_com_solvane_engine_EngineHelper_nativeSetVolumeForEffect),
          NATIVE("nativeGetBackgroundMusicOffset", "()F", Java_com_solvane_engine_EngineHelper_nativeGetBackgroundMusicOffset),
          NATIVE("nativeSetBackgroundMusicOffset", "(F)V", Java_com_solvane_engine_EngineHelper_nativeSetBackgroundMusicOffset),
          NATIVE("nativeLockSourceIndexForSoundId", "(I)V", Java_com_solvane_engine_EngineHelper_nativeLockSourceIndexForSoundId),
          NATIVE("nativeUnlockSourceIndexForSoundId", "(I)V",
                 Java_com_solvane_engine_EngineHelper_nativeUnlockSourceIndexForSoundId),
          NATIVE("nativeUnlockAllSources", "()V", Java_com_solvane_engine_EngineHelper_nativeUnlockAllSources),
          NATIVE("nativeUnsetSoundSourceIndexForSoundId", "(I)V",
                 Java_com_solvane_engine_EngineHelper_nativeUnsetSoundSourceIndexForSoundId),
          NATIVE("nativeGetSoundIdForFile", "(Ljava/lang/String;)I", Java_com_solvane_engine_EngineHelper_nativeGetSoundIdForFile)}},
        {"com/android/game/KGooglePlayManager",
         {NATIVE("nativeSetUUID", "(Ljava/lang/String;)V", Java_com_android_game_KGooglePlayManager_nativeSetUUID),
          NATIVE("onAchievementLoad", "(Ljava/lang/String;)V", Java_com_android_game_KGooglePlayManager_onAchievementLoad),
          NATIVE("onAchievementLoadFinished", "()V", Java_com_android_game_KGooglePlayManager_onAchievementLoadFinished)}},
        {"com/android/game/IabManager",
         {NATIVE("nativeAddTransaction", "(Ljava/lang/String;Ljava/lang/String;)V",
                 Java_com_android_game_IabManager_nativeAddTransaction),
          NATIVE("nativeProvideContentForProduct", "(Ljava/lang/String;)V",
                 Java_com_android_game_IabManager_nativeProvideContentForProduct),
          NATIVE("nativeSetIabEnabled", "(Z)V", Java_com_android_game_IabManager_nativeSetIabEnabled)}},
        {"com/android/game/GameActivity",
         {NATIVE("nativeSendVersion", "(Ljava/lang/String;)V", Java_com_android_game_GameActivity_nativeSendVersion),
          NATIVE("nativeSendLowMemoryWarning", "(Ljava/lang/String;)V",
                 Java_com_android_game_GameActivity_nativeSendLowMemoryWarning),
          NATIVE("nativeHandleLocalNotification", "(Ljava/lang/String;)V",
                 Java_com_android_game_GameActivity_nativeHandleLocalNotification),
          NATIVE("nativeSetUseLargeScale", "(Z)V", Java_com_android_game_GameActivity_nativeSetUseLargeScale)}},
        {"com/android/game/PlatformUtils",
         {NATIVE("nativeWriteFailed", "(Ljava/lang/String;)V", Java_com_android_game_PlatformUtils_nativeWriteFailed)}},
        {"com/android/game/IAMMessageManagerBridgeJNI",
         {NATIVE("displayPreferenceCurrentPage", "()I", Java_com_android_game_IAMMessageManagerBridgeJNI_displayPreferenceCurrentPage),
          NATIVE("checkPageIsDisplayed", "(Ljava/lang/String;)I", Java_com_android_game_IAMMessageManagerBridgeJNI_checkPageIsDisplayed),
          NATIVE("setRewardIfWithinLimits", "(Ljava/lang/String;Ljava/lang/String;)I", Java_com_android_game_IAMMessageManagerBridgeJNI_setRewardIfWithinLimits),
          NATIVE("applyAnyReward", "()V", Java_com_android_game_IAMMessageManagerBridgeJNI_applyAnyReward),
          NATIVE("planetEngineIAMDismissed", "()V", Java_com_android_game_IAMMessageManagerBridgeJNI_planetEngineIAMDismissed),
          NATIVE("notifyPlanetEngineIAMOnScreen", "()V", Java_com_android_game_IAMMessageManagerBridgeJNI_notifyPlanetEngineIAMOnScreen),
          NATIVE("shouldUnregisterInAppMessageManager", "()Z", Java_com_android_game_IAMMessageManagerBridgeJNI_shouldUnregisterInAppMessageManager),
          NATIVE("buildDeepLinkInfo", "(Ljava/lang/String;)V", Java_com_android_game_IAMMessageManagerBridgeJNI_buildDeepLinkInfo),
          NATIVE("isGDPRlocale", "()Z", Java_com_android_game_IAMMessageManagerBridgeJNI_isGDPRlocale),
          NATIVE("cloudContinueOverwrite", "()V", Java_com_android_game_IAMMessageManagerBridgeJNI_cloudContinueOverwrite),
          NATIVE("cloudCancelOverwrite", "()V", Java_com_android_game_IAMMessageManagerBridgeJNI_cloudCancelOverwrite),
          NATIVE("cloudNeedsSync", "()V", Java_com_android_game_IAMMessageManagerBridgeJNI_cloudNeedsSync),
          NATIVE("internetCheckNeeded", "()V", Java_com_android_game_IAMMessageManagerBridgeJNI_internetCheckNeeded)}},
    };
}

// Null until a VM has started. It is never destroyed here, because a process cannot count on
// creating a second one afterwards.
JavaVM* g_vm = nullptr;
// The class path the running VM was started with. It cannot be changed later, so start() compares
// requests against it.
std::string g_classPath;

}  // namespace

std::string TestJvm::jarPath() { return SOLVANE_JAR; }

// Returns the calling thread's JNIEnv, starting the VM on the first call. Asking again with the
// same class path reuses the VM; another class path gives null, with the reason in why if the
// caller passed one.
JNIEnv* TestJvm::start(const std::string& classPath, std::string* why) {
    JNIEnv* env = nullptr;
    if (g_vm) {
        if (classPath != g_classPath) {
            if (why) *why = "this process already runs a Java VM with another class path";
            return nullptr;
        }
        // GetEnv attaches nothing: a thread that the VM does not know gets null here.
        g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
        return env;
    }
    // The options below only point into this string, so it has to live until JNI_CreateJavaVM has
    // returned.
    std::string option = "-Djava.class.path=" + classPath;
    std::vector<JavaVMOption> options(3);
    options[0].optionString = const_cast<char*>(option.c_str());
    // Makes the VM check the arguments and state of JNI calls, so that misuse by the code under
    // test is reported.
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    // Keeps the VM from installing handlers for signals such as interrupt and terminate, which
    // stay with the test process.
    options[2].optionString = const_cast<char*>("-Xrs");
    // No performance data file, which the VM keeps in /tmp whatever the temporary folder is.
    options.push_back(JavaVMOption{const_cast<char*>("-XX:-UsePerfData"), nullptr});
#if defined(SOLVANE_TEST_JVM_UNDER_TSAN)
    // The parallel collector's threads hand work between them through locks the sanitizer
    // intercepts; a collection then takes a minute. One collector thread keeps them quick.
    options.push_back(JavaVMOption{const_cast<char*>("-XX:+UseSerialGC"), nullptr});
#endif
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = static_cast<jint>(options.size());
    // Taken only after the last push_back, since growing the vector moves its elements. An option
    // added later has to go in above this line and above the count.
    args.options = options.data();
    // With JNI_FALSE an option the VM does not know makes the start fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    if (JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        // A failed start must not leave a value behind, or the next call would take the VM for
        // running.
        g_vm = nullptr;
        if (why) *why = "the Java VM did not start";
        return nullptr;
    }
    // Recorded only once the VM is up, so a failed start does not tie the process to this class
    // path.
    g_classPath = classPath;
    for (const NativeClass& native : libraryNatives()) {
        jclass found = env->FindClass(native.path);
        if (!found) {
            // A class path need not hold every class in the table. A missing class leaves an
            // exception pending, which has to go before the next JNI call; its natives are then
            // skipped.
            env->ExceptionClear();
            continue;
        }
        env->RegisterNatives(found, native.methods.data(), static_cast<jint>(native.methods.size()));
        // Registration fails as a whole for a class when one name or signature has no native
        // method in it. ExceptionDescribe prints the error and clears it, so the loop can go on
        // with the next class.
        if (env->ExceptionCheck()) env->ExceptionDescribe();
        env->DeleteLocalRef(found);
    }
    // The engine and the platform code each keep their own pointer to the VM, so both have to be
    // told.
    engine::JniHelper::setJavaVM(g_vm);
    VyrJniHelper::setJavaVM(g_vm);
    return env;
}

// Sets a Java system property, or removes it when value is null. An exception from Java is cleared
// and not reported to the caller.
void TestJvm::setProperty(JNIEnv* env, const char* name, const char* value) {
    jclass system = env->FindClass("java/lang/System");
    jstring key = env->NewStringUTF(name);
    if (value) {
        jmethodID set = env->GetStaticMethodID(system, "setProperty", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
        jstring text = env->NewStringUTF(value);
        // Java returns the previous value, or null if there was none. It is a new local reference,
        // so it is deleted like the others.
        jobject old = env->CallStaticObjectMethod(system, set, key, text);
        env->ExceptionClear();
        if (old) env->DeleteLocalRef(old);
        env->DeleteLocalRef(text);
    } else {
        jmethodID clear = env->GetStaticMethodID(system, "clearProperty", "(Ljava/lang/String;)Ljava/lang/String;");
        jobject old = env->CallStaticObjectMethod(system, clear, key);
        env->ExceptionClear();
        if (old) env->DeleteLocalRef(old);
    }
    env->ExceptionClear();
    // Called from a native thread there is no Java frame whose return would free local references,
    // so each one made here is deleted by hand.
    env->DeleteLocalRef(key);
    env->DeleteLocalRef(system);
}

// Calls a static Java method without arguments whose return type the caller need not state.
// Versions returning int, boolean and void are tried in this order: an int comes back as it is, a
// boolean as 1 or 0, and void as 0. A missing class, a missing method and a thrown exception all
// give -1, so a Java method that itself returns -1 looks the same.
int TestJvm::callStaticInt(JNIEnv* env, const char* classPath, const char* method) {
    jclass found = env->FindClass(classPath);
    if (!found) {
        env->ExceptionClear();
        return -1;
    }
    int answer = -1;
    // The id declared here stays in scope in the branches below. Each of them first clears the
    // NoSuchMethodError of the lookup before it, as JNI allows no further lookup while an
    // exception is pending. For a method declared "()Z", this lookup fails, the error is cleared,
    // and the second lookup finds it.
    if (jmethodID id = env->GetStaticMethodID(found, method, "()I")) {
        answer = env->CallStaticIntMethod(found, id);
    } else if (env->ExceptionClear(), (id = env->GetStaticMethodID(found, method, "()Z"))) {
        answer = env->CallStaticBooleanMethod(found, id) ? 1 : 0;
    } else if (env->ExceptionClear(), (id = env->GetStaticMethodID(found, method, "()V"))) {
        env->CallStaticVoidMethod(found, id);
        answer = 0;
    }
    // Catches two cases: the Java method threw, or none of the three lookups matched and the last
    // error is still pending. Either is printed and replaces whatever answer was set.
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        answer = -1;
    }
    env->DeleteLocalRef(found);
    return answer;
}

// Runs the Java renderer queue's due work the given number of times on the calling thread. It does
// not draw or step the engine by itself, and the result of each call is ignored; zero or a
// negative count does nothing.
void TestJvm::runFrames(JNIEnv* env, int frames) {
    for (int i = 0; i < frames; ++i) callStaticInt(env, "com/solvane/engine/RendererQueue", "runDue");
}

// Answers true only when the Java side says that its writes are done. A missing class or method
// gives false, just like a wait without success.
bool TestJvm::waitForWrites(JNIEnv* env) {
    jclass utils = env->FindClass("com/android/game/PlatformUtils");
    if (!utils) {
        env->ExceptionClear();
        return false;
    }
    jmethodID wait = env->GetStaticMethodID(utils, "waitForWrites", "(J)Z");
    // The cast matters: the argument goes through a variadic call, and the signature's J makes the
    // VM read 64 bits, where a plain int might pass only 32. The test of wait skips the call when
    // the lookup failed.
    bool done = wait && env->CallStaticBooleanMethod(utils, wait, static_cast<jlong>(60000));
    env->ExceptionClear();
    env->DeleteLocalRef(utils);
    return done;
}

namespace {

// Carries the thread to look for into the heap walk and the tally out of it, through the walk's
// user pointer.
struct LocalRootCount {
    jlong threadId = 0;
    long count = 0;
};

// Called by the VM during the heap walk for each reference it reports, when JNI calls are
// forbidden; it therefore touches nothing but the struct behind user.
jint JNICALL countLocalRoot(jvmtiHeapReferenceKind kind, const jvmtiHeapReferenceInfo* info, jlong, jlong, jlong,
                            jlong*, jlong*, jint, void* user) {
    auto* roots = static_cast<LocalRootCount*>(user);
    // The kind is tested first because info is a union, and its jni_local part holds meaning only
    // for this kind. Local references of other threads are left out by the thread id.
    if (kind == JVMTI_HEAP_REFERENCE_JNI_LOCAL && info && info->jni_local.thread_id == roots->threadId) ++roots->count;
    return 0;  // roots only: nothing behind them is visited
}

}  // namespace

// Counts the JNI local references the calling thread holds at this moment, or returns -1 if any
// step fails. The number includes references made by callers further up, so it is best compared
// before and after the code in question: one left behind shows as one more.
long TestJvm::localReferencesOfThisThread(JNIEnv* env) {
    JavaVM* vm = nullptr;
    jvmtiEnv* tools = nullptr;
    if (!env || env->GetJavaVM(&vm) != JNI_OK || vm->GetEnv(reinterpret_cast<void**>(&tools), JVMTI_VERSION_1_2) != JNI_OK) {
        return -1;
    }
    jvmtiCapabilities wanted{};
    // JVMTI allows FollowReferences only to an environment that has this capability, even though
    // nothing is tagged here.
    wanted.can_tag_objects = 1;
    if (tools->AddCapabilities(&wanted) != JVMTI_ERROR_NONE) return -1;
    // The thread's id, read without making a local reference that would count.
    if (env->PushLocalFrame(8) != 0) return -1;
    // From here to the pop, every reference belongs to the frame just pushed. Each step runs only
    // if the one before it gave a result, so a failed lookup is not used in a call.
    jclass threadClass = env->FindClass("java/lang/Thread");
    jmethodID current = threadClass ? env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;") : nullptr;
    jmethodID getId = threadClass ? env->GetMethodID(threadClass, "getId", "()J") : nullptr;
    jobject thread = current ? env->CallStaticObjectMethod(threadClass, current) : nullptr;
    LocalRootCount roots;
    roots.threadId = thread && getId ? env->CallLongMethod(thread, getId) : 0;
    // Frees the class and the thread object before the count, so they are not part of it. Popping
    // a frame is allowed with an exception pending, so the check can wait until after it.
    env->PopLocalFrame(nullptr);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return -1;
    }
    // Zeroed, so the other callbacks stay null and the walk reports to countLocalRoot only.
    jvmtiHeapCallbacks callbacks{};
    callbacks.heap_reference_callback = countLocalRoot;
    // With no filter and no starting object the walk begins at the heap roots, which include the
    // local references of all threads.
    if (tools->FollowReferences(0, nullptr, nullptr, &callbacks, &roots) != JVMTI_ERROR_NONE) return -1;
    return roots.count;
}
