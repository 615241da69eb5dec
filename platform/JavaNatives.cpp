// The game's natives that the Java layer calls (package com.android.game, and the path natives the
// engine's utility class declares). The Java layer calls them on its renderer thread.
#include <jni.h>

#include "engine/jni/JniHelper.h"
#include "foundation/FileUtil.h"
#include "platform/VyrJniHelper.h"

using engine::JniHelper;

extern "C" {

// ----- path natives (com.solvane.engine.EngineUtils): the folders of the file layer, as passed -----

JNIEXPORT void JNICALL Java_com_solvane_engine_EngineUtils_nativeSetWriteablePath(JNIEnv* env, jclass, jstring path) {
    // Goes straight to the file layer. The natives here do not use NativeCallGuard because they
    // rely on being called on the renderer thread; one that Java starts calling from another
    // thread would need it.
    FileUtil::setWriteablePath(JniHelper::jstringToString(env, path));
}

JNIEXPORT void JNICALL Java_com_solvane_engine_EngineUtils_nativeSetCachePath(JNIEnv* env, jclass, jstring path) {
    FileUtil::setCachePath(JniHelper::jstringToString(env, path));
}

JNIEXPORT void JNICALL Java_com_solvane_engine_EngineUtils_nativeSetObbPath(JNIEnv* env, jclass, jstring path) {
    FileUtil::setObbPath(JniHelper::jstringToString(env, path));
}

// ----- KGooglePlayManager -----

JNIEXPORT void JNICALL Java_com_android_game_KGooglePlayManager_nativeSetUUID(JNIEnv* env, jclass, jstring id) {
    VyrJniHelper::setUUID(JniHelper::jstringToString(env, id));
}

JNIEXPORT void JNICALL Java_com_android_game_KGooglePlayManager_onAchievementLoad(JNIEnv* env, jclass, jstring record) {
    // The record is passed on as plain text, without being parsed here.
    VyrJniHelper::onAchievementLoad(JniHelper::jstringToString(env, record));
}

JNIEXPORT void JNICALL Java_com_android_game_KGooglePlayManager_onAchievementLoadFinished(JNIEnv*, jclass) {
    // Carries no record itself; the records come through onAchievementLoad.
    VyrJniHelper::onAchievementLoadFinished();
}

// ----- IabManager -----

JNIEXPORT void JNICALL Java_com_android_game_IabManager_nativeAddTransaction(JNIEnv* env, jclass, jstring productId,
                                                                              jstring transactionId) {
    // Registers the delivered transaction without granting anything. It has to come before
    // nativeProvideContentForProduct for the same product, which passes no transaction id and so
    // depends on what was added here.
    VyrJniHelper::addTransaction(JniHelper::jstringToString(env, productId), JniHelper::jstringToString(env, transactionId));
}

JNIEXPORT void JNICALL Java_com_android_game_IabManager_nativeProvideContentForProduct(JNIEnv* env, jclass,
                                                                                        jstring productId) {
    // Passes the product id alone; the transactions to grant are those delivered earlier through
    // nativeAddTransaction.
    VyrJniHelper::provideContentForProduct(JniHelper::jstringToString(env, productId));
}

// The flag from Java is ignored, so it has no effect on purchases here.
JNIEXPORT void JNICALL Java_com_android_game_IabManager_nativeSetIabEnabled(JNIEnv*, jclass, jboolean) {}

// ----- GameActivity -----

JNIEXPORT void JNICALL Java_com_android_game_GameActivity_nativeSendVersion(JNIEnv* env, jclass, jstring gpuName) {
    VyrJniHelper::sendVersion(JniHelper::jstringToString(env, gpuName));
}

JNIEXPORT void JNICALL Java_com_android_game_GameActivity_nativeSendLowMemoryWarning(JNIEnv*, jclass, jstring) {
    // The string argument is dropped; only the warning itself is passed on.
    VyrJniHelper::sendLowMemoryWarning();
}

// Accepts the call and ignores the notification's text.
JNIEXPORT void JNICALL Java_com_android_game_GameActivity_nativeHandleLocalNotification(JNIEnv*, jclass, jstring) {}

JNIEXPORT void JNICALL Java_com_android_game_GameActivity_nativeSetUseLargeScale(JNIEnv*, jclass, jboolean) {}

// ----- PlatformUtils -----

JNIEXPORT void JNICALL Java_com_android_game_PlatformUtils_nativeWriteFailed(JNIEnv* env, jclass, jstring path) {
    // Reports a failed write by its path, since the call that started an asynchronous write has
    // already returned and can no longer give the result.
    FileUtil::reportAsyncWriteFailure(JniHelper::jstringToString(env, path));
}

}  // extern "C"
