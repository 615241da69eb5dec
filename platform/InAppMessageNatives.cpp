// The natives of com.android.game.IAMMessageManagerBridgeJNI: the in-app messages, the cloud-save
// overwrite dialog's answers and the request to repeat the connection checks. A Java thread other
// than the renderer thread may call them: each goes through the native guard.
#include <jni.h>

#include <string>

#include "engine/jni/JniHelper.h"
#include "foundation/DeepLinkingUtil.h"
#include "foundation/LanguageManager.h"
#include "platform/InAppMessageManager.h"
#include "platform/NativeCallGuard.h"
#include "platform/PlatformHost.h"

using engine::JniHelper;

namespace {

jboolean toJava(bool value) { return value ? JNI_TRUE : JNI_FALSE; }

}  // namespace

extern "C" {

// The answer is computed on the calling thread, which may have to wait for a running frame to
// release the game lock.
JNIEXPORT jint JNICALL Java_com_android_game_IAMMessageManagerBridgeJNI_displayPreferenceCurrentPage(JNIEnv*, jclass) {
    return NativeCallGuard::answer([] { return InAppMessageManager::sharedManager()->displayPreferenceCurrentPage(); });
}

JNIEXPORT jint JNICALL Java_com_android_game_IAMMessageManagerBridgeJNI_checkPageIsDisplayed(JNIEnv* env, jclass,
                                                                                            jstring locationId) {
    // Converted before the guard, so the game lock is not held during the JNI string work.
    // Capturing by reference works because answer() runs the lambda before it returns.
    const std::string location = JniHelper::jstringToString(env, locationId);
    return NativeCallGuard::answer([&location] { return InAppMessageManager::sharedManager()->checkPageIsDisplayed(location); });
}

// Only checks and stores the reward; nothing is credited until applyAnyReward is called.
JNIEXPORT jint JNICALL Java_com_android_game_IAMMessageManagerBridgeJNI_setRewardIfWithinLimits(JNIEnv* env, jclass,
                                                                                               jstring rewardType,
                                                                                               jstring amount) {
    const std::string type = JniHelper::jstringToString(env, rewardType);
    const std::string value = JniHelper::jstringToString(env, amount);
    return NativeCallGuard::answer(
        [&type, &value] { return InAppMessageManager::sharedManager()->setRewardIfWithinLimits(type, value); });
}

// From a thread other than the renderer thread this returns before the reward is credited, since
// the work waits for the next frame.
JNIEXPORT void JNICALL Java_com_android_game_IAMMessageManagerBridgeJNI_applyAnyReward(JNIEnv*, jclass) {
    NativeCallGuard::perform([] { InAppMessageManager::sharedManager()->applyAnyReward(); });
}

JNIEXPORT void JNICALL Java_com_android_game_IAMMessageManagerBridgeJNI_planetEngineIAMDismissed(JNIEnv*, jclass) {
    // Sets only the dismissed flag; the on-screen flag is not cleared here.
    NativeCallGuard::perform([] { PlatformHost::get().setBattleMessageDismissed(true); });
}

JNIEXPORT void JNICALL Java_com_android_game_IAMMessageManagerBridgeJNI_notifyPlanetEngineIAMOnScreen(JNIEnv*, jclass) {
    NativeCallGuard::perform([] {
        PlatformHost& host = PlatformHost::get();
        // The page is checked inside the work, not before queueing it, because the player may have
        // left the battle by the time the next frame runs it. In that case neither flag changes.
        if (host.currentPage() != "engine") return;
        host.setBattleMessageDismissed(false);
        host.setBattleMessageOnScreen(true);
        if (host.hasBattle()) host.playInAppMessageSound();
    });
}

JNIEXPORT jboolean JNICALL Java_com_android_game_IAMMessageManagerBridgeJNI_shouldUnregisterInAppMessageManager(JNIEnv*,
                                                                                                               jclass) {
    // True only on the battle page with no message on screen. Both values are read under one lock,
    // so a frame on the renderer thread cannot change them in between.
    return toJava(NativeCallGuard::answer([] {
        PlatformHost& host = PlatformHost::get();
        if (host.battleMessageOnScreen()) return false;
        return host.currentPage() == "engine";
    }));
}

JNIEXPORT void JNICALL Java_com_android_game_IAMMessageManagerBridgeJNI_buildDeepLinkInfo(JNIEnv* env, jclass, jstring link) {
    std::string text = JniHelper::jstringToString(env, link);
    // The text is captured by value because perform() may queue the work until after this function
    // has returned; a reference would then dangle. The jstring itself could not be kept either, as
    // it is a local reference that ends with this call.
    NativeCallGuard::perform([text] { DeepLinkingUtil::buildDeepLinkInfo(text); });
}

JNIEXPORT jboolean JNICALL Java_com_android_game_IAMMessageManagerBridgeJNI_isGDPRlocale(JNIEnv*, jclass) {
    return toJava(NativeCallGuard::answer([] { return LanguageManager::sharedManager()->isGDPRLocale(""); }));
}

JNIEXPORT void JNICALL Java_com_android_game_IAMMessageManagerBridgeJNI_cloudContinueOverwrite(JNIEnv*, jclass) {
    NativeCallGuard::perform([] { PlatformHost::get().continueOverwriteSave(); });
}

JNIEXPORT void JNICALL Java_com_android_game_IAMMessageManagerBridgeJNI_cloudCancelOverwrite(JNIEnv*, jclass) {
    NativeCallGuard::perform([] { PlatformHost::get().cancelOverwriteSave(); });
}

// Does nothing when called. The symbol still matters: a Java native method without a matching
// function throws UnsatisfiedLinkError on its first call.
JNIEXPORT void JNICALL Java_com_android_game_IAMMessageManagerBridgeJNI_cloudNeedsSync(JNIEnv*, jclass) {}

JNIEXPORT void JNICALL Java_com_android_game_IAMMessageManagerBridgeJNI_internetCheckNeeded(JNIEnv*, jclass) {
    // From another thread the checks are cleared at the start of the next frame, not before this
    // returns.
    NativeCallGuard::perform([] { PlatformHost::get().repeatInternetChecks(); });
}

}  // extern "C"
