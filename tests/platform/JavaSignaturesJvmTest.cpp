/*
 * Checks that the Java jar and the native code agree on their static methods, without running the
 * listed methods. Two tables name a class, a method and a shorthand signature: one for calls from
 * native code into Java, one for natives that Java declares. declares() expands the shorthand,
 * looks the method up through the engine's JNI helper and reads its modifiers by reflection. Each
 * row so answers two questions: does a static method with exactly this signature exist, and is it
 * native. The first test wants its rows found and not native, the second wants them found and
 * native.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/jni/JniHelper.h"
#include "tests/engine/jni/TestJvm.h"

namespace {

// The JNI descriptor of a class type: a leading L, slashes in place of dots and a closing
// semicolon. The semicolon ends the class name, so that two strings can follow one another in a
// parameter list.
constexpr const char* S = "Ljava/lang/String;";

// Swaps each capital T for the string descriptor and copies the other characters as they are:
// "(TT)V" becomes "(Ljava/lang/String;Ljava/lang/String;)V" and "()I" stays "()I". T is free for
// this because it is no JNI type code. A class name spelled out in a shape must not hold a capital
// T, or the swap would break it; "(Ljava/lang/Object;)V" has only a small one and passes through
// unchanged.
std::string sig(const std::string& shape) {
    // "T" stands for a Java string in the shapes below, to keep the table readable.
    std::string out;
    for (char c : shape) out += c == 'T' ? std::string(S) : std::string(1, c);
    return out;
}

// One static method to look up. The pointers refer to string literals, so a row owns nothing and
// can be copied freely.
struct Row {
    // Written with slashes, the form JNI class lookup takes, not with the dots of Java source.
    const char* javaClass;
    const char* name;
    const char* shape;
};

// Every static method the game's bridge calls, with the signature it looks up.
const std::vector<Row>& bridgeMethods() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A row must match the Java declaration exactly: if a Java parameter changes from long
    // to int, a lookup with J finds nothing.
    static const std::vector<Row> rows = {
        {"com/android/game/VyrAlertDialog", "getAlertType", "()I"},
        {"com/android/game/VyrAlertDialog", "resetAlertType", "()V"},
        {"com/android/game/VyrAlertDialog", "setAlertType", "(I)V"},
        {"com/android/game/VyrAlertDialog", "showAlertCancel", "(TTTTI)V"},
        {"com/android/game/VyrAlertDialog", "showAlertOK", "(TTTI)V"},
        {"com/solvane/engine/EngineUtils", "getDeviceModel", "()T"},
        {"com/solvane/engine/EngineUtils", "getCurrentLanguage", "()T"},
        {"com/solvane/engine/EngineUtils", "getCurrentCountry", "()T"},
        {"com/android/game/PlatformUtils", "doFreeSpaceCheck", "()V"},
        {"com/android/game/PlatformUtils", "doLowMemoryCheck", "()V"},
        {"com/android/game/PlatformUtils", "showMessage", "(TT)V"},
        {"com/android/game/PlatformUtils", "scheduleNotification", "(TTJ)V"},
        {"com/android/game/PlatformUtils", "logNotifications", "()V"},
        {"com/android/game/PlatformUtils", "clearNotifications", "()V"},
        {"com/android/game/PlatformUtils", "clearBadge", "()V"},
        {"com/android/game/PlatformUtils", "navigateToURL", "(T)V"},
        {"com/android/game/PlatformUtils", "launchEmailTo", "(T)V"},
        {"com/android/game/PlatformUtils", "getFreeMB", "()T"},
        {"com/android/game/PlatformUtils", "getApplicationVersion", "(Z)T"},
        {"com/android/game/PlatformUtils", "writeFileDataToDiskAsyncJava", "(TT)V"},
        {"com/android/game/IabManager", "purchaseProduct", "(T)V"},
        {"com/android/game/IabManager", "purchaseDebugProduct", "(T)V"},
        {"com/android/game/IabManager", "getCostOfProduct", "(T)T"},
        {"com/android/game/IabManager", "isPurchasing", "()Z"},
        {"com/android/game/IabManager", "getNameOfProduct", "(T)T"},
        {"com/android/game/RevenueManager", "trackPurchase", "(TF)V"},
        {"com/android/game/KGooglePlayManager", "isAuthenticated", "()Z"},
        {"com/android/game/KGooglePlayManager", "triggerGoodTimeToAuthenticate", "()V"},
        {"com/android/game/KGooglePlayManager", "reportAchievement", "(TZ)V"},
        {"com/android/game/KGooglePlayManager", "showAchievementList", "()V"},
        {"com/android/game/PermissionsManager", "hasUserGrantedPermission", "(I)Z"},
        {"com/android/game/PermissionsManager", "confirmPermissions", "()V"},
        {"com/android/game/PermissionsManager", "onPermissionsAccepted", "()V"},
        {"com/android/game/GameActivity", "setTargetedAdsOptedIn", "(I)V"},
        {"com/android/game/GameActivity", "setPerformanceOptedIn", "(I)V"},
        {"com/android/game/GameActivity", "setGDPROptedIn", "(I)V"},
        {"com/android/game/FyberManagerJNI", "initFyberSDK", "()V"},
        {"com/android/game/FyberManagerJNI", "poke", "()V"},
        {"com/android/game/FyberManagerJNI", "showAd", "()Z"},
        {"com/android/game/FyberManagerJNI", "cancelAd", "()V"},
        {"com/android/game/FyberManagerJNI", "isAdReadyToShow", "()Z"},
        {"com/android/game/FyberManagerJNI", "isNoAdvert", "()Z"},
        {"com/android/game/FyberManagerJNI", "hasEndedAd", "()Z"},
        {"com/android/game/FyberManagerJNI", "canRewardForWatchingAd", "()Z"},
        {"com/android/game/FyberManagerJNI", "isErrorForAd", "()Z"},
        {"com/android/game/BrazeManager", "showNextIAM", "()V"},
        {"com/android/game/BrazeManager", "getIAMRemainingOnStack", "()I"},
        {"com/android/game/BrazeManager", "getPreferenceNow", "()I"},
        {"com/android/game/BrazeManager", "getPreferenceLater", "()I"},
        {"com/android/game/BrazeManager", "getPreferenceDiscard", "()I"},
        {"com/android/game/BrazeManager", "updateBrazeBoolUserAttribute", "(TZ)V"},
        {"com/android/game/BrazeManager", "updateBrazeIntegerUserAttribute", "(TJ)V"},
        {"com/android/game/BrazeManager", "updateBrazeFloatUserAttribute", "(TF)V"},
        {"com/android/game/BrazeManager", "updateBrazeStringUserAttribute", "(TT)V"},
        {"com/android/game/BrazeManager", "trackBrazePurchaseEvent", "(T)V"},
        {"com/android/game/BrazeManager", "trackBrazeEventWithParameters", "(TT)V"},
        {"com/android/game/AmplitudeManager", "updateUserAttributeForKey", "(JT)V"},
        {"com/android/game/AmplitudeManager", "updateDoubleUserAttributeForKey", "(DT)V"},
        {"com/android/game/AmplitudeManager", "updateBoolUserAttributeForKey", "(ZT)V"},
        {"com/android/game/AmplitudeManager", "updateStringUserAttributeForKey", "(TT)V"},
        {"com/android/game/AmplitudeManager", "trackAmplitudeEventWithParameters", "(TT)V"},
        // The sound additions on the engine's Java helper.
        {"com/solvane/engine/EngineHelper", "playEffect", "(TZFFFZ)I"},
        {"com/solvane/engine/EngineHelper", "getBackgroundMusicOffset", "()F"},
        {"com/solvane/engine/EngineHelper", "setBackgroundMusicOffset", "(F)V"},
        {"com/solvane/engine/EngineHelper", "lockSourceIndexForSoundId", "(I)V"},
        {"com/solvane/engine/EngineHelper", "unlockSourceIndexForSoundId", "(I)V"},
        {"com/solvane/engine/EngineHelper", "unlockAllSources", "()V"},
        {"com/solvane/engine/EngineHelper", "getSoundIdForFile", "(T)I"},
        {"com/solvane/engine/EngineHelper", "unsetSoundSourceIndexForSoundId", "(I)V"},
        {"com/solvane/engine/EngineHelper", "setPitchForEffect", "(IF)V"},
        {"com/solvane/engine/EngineHelper", "getVolumeForEffect", "(I)F"},
        {"com/solvane/engine/EngineHelper", "setVolumeForEffect", "(IF)V"},
    };
    return rows;
}

// The natives the game's library answers, as the Java classes declare them.
const std::vector<Row>& declaredNatives() {
    // The native flag is what separates these rows from the bridge table. A row placed in the
    // wrong table is still found, but fails the check on that flag.
    static const std::vector<Row> rows = {
        {"com/solvane/engine/EngineUtils", "nativeSetWriteablePath", "(T)V"},
        {"com/solvane/engine/EngineUtils", "nativeSetCachePath", "(T)V"},
        {"com/solvane/engine/EngineUtils", "nativeSetObbPath", "(T)V"},
        {"com/android/game/KGooglePlayManager", "nativeSetUUID", "(T)V"},
        {"com/android/game/KGooglePlayManager", "onAchievementLoad", "(T)V"},
        {"com/android/game/KGooglePlayManager", "onAchievementLoadFinished", "()V"},
        {"com/android/game/IabManager", "nativeAddTransaction", "(TT)V"},
        {"com/android/game/IabManager", "nativeProvideContentForProduct", "(T)V"},
        {"com/android/game/IabManager", "nativeSetIabEnabled", "(Z)V"},
        {"com/android/game/GameActivity", "nativeSendVersion", "(T)V"},
        {"com/android/game/GameActivity", "nativeSendLowMemoryWarning", "(T)V"},
        {"com/android/game/GameActivity", "nativeHandleLocalNotification", "(T)V"},
        {"com/android/game/GameActivity", "nativeSetUseLargeScale", "(Z)V"},
        {"com/android/game/PlatformUtils", "nativeWriteFailed", "(T)V"},
        {"com/android/game/IAMMessageManagerBridgeJNI", "displayPreferenceCurrentPage", "()I"},
        {"com/android/game/IAMMessageManagerBridgeJNI", "checkPageIsDisplayed", "(T)I"},
        {"com/android/game/IAMMessageManagerBridgeJNI", "setRewardIfWithinLimits", "(TT)I"},
        {"com/android/game/IAMMessageManagerBridgeJNI", "applyAnyReward", "()V"},
        {"com/android/game/IAMMessageManagerBridgeJNI", "planetEngineIAMDismissed", "()V"},
        {"com/android/game/IAMMessageManagerBridgeJNI", "notifyPlanetEngineIAMOnScreen", "()V"},
        {"com/android/game/IAMMessageManagerBridgeJNI", "shouldUnregisterInAppMessageManager", "()Z"},
        {"com/android/game/IAMMessageManagerBridgeJNI", "buildDeepLinkInfo", "(T)V"},
        {"com/android/game/IAMMessageManagerBridgeJNI", "isGDPRlocale", "()Z"},
        {"com/android/game/IAMMessageManagerBridgeJNI", "cloudContinueOverwrite", "()V"},
        {"com/android/game/IAMMessageManagerBridgeJNI", "cloudCancelOverwrite", "()V"},
        {"com/android/game/IAMMessageManagerBridgeJNI", "cloudNeedsSync", "()V"},
        {"com/android/game/IAMMessageManagerBridgeJNI", "internetCheckNeeded", "()V"},
        {"com/android/game/SensorGraphJNI", "init", "(Ljava/lang/Object;)V"},
        {"com/android/game/SensorGraphJNI", "surfaceCreated", "()V"},
        {"com/android/game/SensorGraphJNI", "surfaceChanged", "(II)V"},
        {"com/android/game/SensorGraphJNI", "drawFrame", "()V"},
        {"com/android/game/SensorGraphJNI", "pause", "()V"},
        {"com/android/game/SensorGraphJNI", "resume", "()V"},
        {"com/android/game/SensorGraphJNI", "keyChanged", "(IF)V"},
    };
    return rows;
}

// Whether the class declares a static method of that name and signature (native or not).
bool declares(JNIEnv* env, const Row& row, bool* isNative) {
    // Receives the class reference and the method ID; both are read only once the lookup has
    // succeeded.
    engine::JniMethodInfo info;
    // On a failed lookup *isNative keeps the value the caller gave it. The string made by sig()
    // lives until the end of the full expression, so its c_str() pointer holds for the whole call.
    if (!engine::JniHelper::findStaticMethod(info, row.javaClass, row.name, sig(row.shape).c_str())) return false;
    // JNI has no call that reads modifiers from a method ID, so the ID is turned into a
    // java.lang.reflect.Method object first. JNI_TRUE states that the ID belongs to a static
    // method, which must agree with the lookup above.
    jobject method = env->ToReflectedMethod(info.classID, info.methodID, JNI_TRUE);
    jclass methodClass = env->FindClass("java/lang/reflect/Method");
    jmethodID modifiers = env->GetMethodID(methodClass, "getModifiers", "()I");
    // The result is a set of bits. A public static native method gives 0x1 + 0x8 + 0x100 = 0x109,
    // and the mask below leaves 0x100; a public static method with a Java body gives 0x9, and the
    // mask leaves 0.
    jint flags = env->CallIntMethod(method, modifiers);
    *isNative = (flags & 0x100) != 0;  // java.lang.reflect.Modifier.NATIVE
    // The callers loop over their rows without returning to Java in between, so nothing would free
    // these local references during the loop. Three would pile up for each row found, the class
    // reference left in info among them.
    env->DeleteLocalRef(methodClass);
    env->DeleteLocalRef(method);
    env->DeleteLocalRef(info.classID);
    // JNI allows both DeleteLocalRef and ExceptionCheck while an exception is pending. The
    // references are therefore released first, and an exception from the reflection calls still
    // turns the answer into false.
    return !env->ExceptionCheck();
}

// The names and signatures are plain strings, so the C++ compiler cannot notice when a Java method
// is renamed or its parameters change; a failing row here shows it.
TEST(JavaSignaturesJvm, TheJavaLayerOffersEveryMethodTheBridgeCalls) {
    START_TEST_JVM(env, TestJvm::jarPath());
    for (const Row& row : bridgeMethods()) {
        // Starts at the unwanted answer and is set anew for each row, so a method that is not
        // found fails the native check too instead of passing on a leftover value.
        bool isNative = true;
        // EXPECT rather than ASSERT keeps the loop going, so one run names each row that does not
        // match, with its expanded signature.
        EXPECT_TRUE(declares(env, row, &isNative)) << row.javaClass << "." << row.name << sig(row.shape);
        EXPECT_FALSE(isNative) << row.javaClass << "." << row.name;
    }
}

TEST(JavaSignaturesJvm, TheJavaLayerDeclaresTheNativesOfTheGame) {
    START_TEST_JVM(env, TestJvm::jarPath());
    for (const Row& row : declaredNatives()) {
        // False is the unwanted answer here, the reverse of the test above, for the same reason.
        bool isNative = false;
        EXPECT_TRUE(declares(env, row, &isNative)) << row.javaClass << "." << row.name << sig(row.shape);
        // Catches a method that has the right name and signature but a Java body, which the line
        // above lets through.
        EXPECT_TRUE(isNative) << row.javaClass << "." << row.name;
    }
}

}  // namespace
