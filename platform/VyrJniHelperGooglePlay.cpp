/*
 * Handles sign-in state and achievements through the Java Google Play class. Without an answer
 * from Java the player counts as not signed in.
 */
#include "platform/VyrJniHelper.h"

#include "platform/VyrJavaCall.h"

// The bridge to the Java class KGooglePlayManager.

using namespace vyr_java;

bool VyrJniHelper::isAuthenticatedJNI() { return callBool(kGooglePlay, "isAuthenticated", false); }

void VyrJniHelper::triggerGoodTimeToAuthenticateJNI() {
    callVoid(kGooglePlay, "triggerGoodTimeToAuthenticate");
}

// Sign-in is not checked here; the report is passed to Java whatever isAuthenticatedJNI would say.
void VyrJniHelper::reportAchievementJNI(const std::string& achievementId, bool flag) {
    VyrJavaCall call(kGooglePlay, "reportAchievement", "(Ljava/lang/String;Z)V");
    jstring id = call.text(achievementId);
    call.callVoid(id, static_cast<jboolean>(flag ? JNI_TRUE : JNI_FALSE));
}

void VyrJniHelper::showAchievementListJNI() { callVoid(kGooglePlay, "showAchievementList"); }
