/*
 * Starts, cancels and polls adverts through the Java class. Progress is read by polling the bool
 * queries, whose fallbacks together describe a service with nothing to show.
 */
#include "platform/VyrJniHelper.h"

#include "platform/VyrJavaCall.h"

// The bridge to the Java class FyberManagerJNI.

using namespace vyr_java;

void VyrJniHelper::fyber_initFyberSDK() { callVoid(kFyber, "initFyberSDK"); }
void VyrJniHelper::fyber_poke() { callVoid(kFyber, "poke"); }
bool VyrJniHelper::fyber_showAd() { return callBool(kFyber, "showAd", false); }
void VyrJniHelper::fyber_cancelAd() { callVoid(kFyber, "cancelAd"); }
bool VyrJniHelper::fyber_isAdReadyToShow() { return callBool(kFyber, "isAdReadyToShow", false); }
// A missing advert service has no advert to offer.
bool VyrJniHelper::fyber_isNoAdvert() { return callBool(kFyber, "isNoAdvert", true); }
// Stays false while the service cannot be reached, so code that waits for the end of an advert
// must also check fyber_isNoAdvert.
bool VyrJniHelper::fyber_hasEndedAd() { return callBool(kFyber, "hasEndedAd", false); }
bool VyrJniHelper::fyber_canRewardForWatchingAd() {
    return callBool(kFyber, "canRewardForWatchingAd", false);
}
bool VyrJniHelper::fyber_isErrorForAd() { return callBool(kFyber, "isErrorForAd", false); }
