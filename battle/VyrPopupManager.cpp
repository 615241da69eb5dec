/*
 * Answers whether the rating request and the idle earnings popup are due, reading the state
 * managers afresh on each call.
 */
#include "battle/VyrPopupManager.h"

#include <cstdint>

#include "battle/PlanetEngine.h"
#include "platform/VyrCloudSaveManager.h"
#include "state/KUserManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrUserManager.h"

int VyrPopupManager::RATE_COUNT = 0;

VyrPopupManager* VyrPopupManager::sharedManager() {
    // Built on the first call and kept for the life of the process.
    static VyrPopupManager* instance = new VyrPopupManager();
    return instance;
}

bool VyrPopupManager::getIsGoodTimeToRate() {
    KUserManager* store = KUserManager::sharedManager();
    if (!store || store->getIntValueForKey("rate_my_app") != 0) return false;
    // Three prestiges or more are needed.
    return VyrBalancingManager::getPrestigeCount() > 2;
}

void VyrPopupManager::onRate() { RATE_COUNT = 0; }

bool VyrPopupManager::getShouldShowIdleEarningsPopup() {
    if (PlanetEngine::RESTARTING || !VyrCloudSaveManager::MASTER_CLOUD_ID.empty()) return false;
    VyrUserManager* user = VyrUserManager::sharedManager();
    if (!user) return false;
    const std::int64_t saved = user->getLastSaveTimestamp();
    if (saved == -1) return false;
    // Exactly the minimum is not enough, and a clock behind the save gives a negative span, so no
    // popup.
    return user->getCurrentTimeForUser() - saved > IDLE_EARNINGS_MIN_SECONDS;
}
