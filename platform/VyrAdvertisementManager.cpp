/*
 * Lets the game start, show and follow a rewarded video, with each operation forwarded to the Java
 * advert service and its answer returned as it comes. Nothing is remembered here, so callers learn
 * about progress by asking again.
 */
#include "platform/VyrAdvertisementManager.h"

#include "platform/VyrJniHelper.h"

VyrAdvertisementManager* VyrAdvertisementManager::sharedManager() {
    // Never deleted, so it stays usable while other statics are destroyed at exit.
    static VyrAdvertisementManager* manager = new VyrAdvertisementManager();
    return manager;
}

void VyrAdvertisementManager::initializeSDK() { VyrJniHelper::fyber_initFyberSDK(); }
void VyrAdvertisementManager::poke() { VyrJniHelper::fyber_poke(); }
bool VyrAdvertisementManager::isNoAdvert() { return VyrJniHelper::fyber_isNoAdvert(); }
bool VyrAdvertisementManager::isReadyToShowVideo() { return VyrJniHelper::fyber_isAdReadyToShow(); }
bool VyrAdvertisementManager::showVideo() { return VyrJniHelper::fyber_showAd(); }
bool VyrAdvertisementManager::hasEndedVideo() { return VyrJniHelper::fyber_hasEndedAd(); }
bool VyrAdvertisementManager::canRewardVideo() { return VyrJniHelper::fyber_canRewardForWatchingAd(); }
bool VyrAdvertisementManager::isErrorVideo() { return VyrJniHelper::fyber_isErrorForAd(); }
void VyrAdvertisementManager::cancelVideo() { VyrJniHelper::fyber_cancelAd(); }
