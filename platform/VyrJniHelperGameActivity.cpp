#include "platform/VyrJniHelper.h"

#include "platform/VyrJavaCall.h"

// The bridge to the Java class GameActivity.

using namespace vyr_java;

void VyrJniHelper::setTargetedAdsOptedIn(int value) {
    VyrJavaCall call(kGameActivity, "setTargetedAdsOptedIn", "(I)V");
    call.callVoid(static_cast<jint>(value));
}

void VyrJniHelper::setPerformanceOptedIn(int value) {
    VyrJavaCall call(kGameActivity, "setPerformanceOptedIn", "(I)V");
    call.callVoid(static_cast<jint>(value));
}

void VyrJniHelper::setGDPROptedIn(int value) {
    VyrJavaCall call(kGameActivity, "setGDPROptedIn", "(I)V");
    call.callVoid(static_cast<jint>(value));
}
