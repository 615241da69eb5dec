/*
 * Takes only the opt-in as an argument and re-reads the other two choices from the platform host,
 * so they must be stored there first.
 */
#include "platform/VyrGDPRManager.h"

#include "platform/PlatformHost.h"
#include "platform/VyrJniHelper.h"

void VyrGDPRManager::setGDPROptedIn(bool optedIn) {
    PlatformHost& host = PlatformHost::get();
    const bool targetedAds = host.acceptedPrivacyTargetedAds();
    const bool performance = host.acceptedPrivacyPerformance();
    VyrJniHelper::setTargetedAdsOptedIn(targetedAds ? 1 : 0);
    VyrJniHelper::setPerformanceOptedIn(performance ? 1 : 0);
    VyrJniHelper::setGDPROptedIn(optedIn ? 1 : 0);
}
