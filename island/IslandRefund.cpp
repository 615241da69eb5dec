/*
 * Adds up the prestige points tied up in island items and power upgrades, prices their return in
 * diamonds and carries out the exchange. The figures travel through the caller: the points go into
 * the price, and both go into the refund, which recomputes neither. The points have to be worked
 * out before the refund runs, because it zeroes the counts and levels that the sum is built from.
 */
#include "island/IslandRefund.h"

#include <algorithm>

#include "platform/VyrEventTrackingManager.h"
#include "state/GameTypes.h"
#include "state/KUserManager.h"
#include "state/TrackingSourceNS.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrIslandManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

int IslandRefund::getRefundPrestigePoints() {
    VyrIslandManager* island = VyrIslandManager::sharedManager();
    long long sum = 0;
    // The owned count is widened before the multiplication, so a large holding cannot overflow
    // int.
    for (int id : island->getAllItemIds()) sum += static_cast<long long>(island->getOwnedById(id)) * island->getCostById(id);
    VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
    for (int ability : abilities->getAllAbilities()) {
        const int level = abilities->getLevel(ability);
        // A power at level 15 counts costs 14 down to 5, ten in all; one at level 4 counts 3, 2
        // and 1; one at level 1 adds nothing.
        const int lowest = std::max(1, level - MAX_LEVELS_COUNTED);
        for (int l = level - 1; l >= lowest; --l) {
            sum += VyrBalancingManager::getCostOfUpgradeByAbility(static_cast<AbilityNS::Ability>(ability), l);
        }
    }
    // Saturates at the largest int, since the cast alone would wrap a bigger sum.
    return static_cast<int>(std::min<long long>(sum, 2147483647LL));
}

// The division drops the remainder: 149 points cost 2 diamonds, and 49 would cost 0 but for the
// floor of 1.
int IslandRefund::getRefundPrice(int prestigePoints) { return std::max(1, prestigePoints / POINTS_PER_DIAMOND); }

bool IslandRefund::apply(int prestigePoints, int price) {
    if (prestigePoints <= 0 || price <= 0) return false;
    VyrIslandManager* island = VyrIslandManager::sharedManager();
    KUserManager* store = KUserManager::sharedManager();
    for (int id : island->getAllItemIds()) {
        store->setIntValueForKey(0, VyrIslandManager::ownedKey(id));
        store->setIntValueForKey(0, VyrIslandManager::softCountKey(id));
    }
    // The counts were written straight to the store, past the island manager, so it is told once
    // they are all cleared.
    island->invalidate();
    VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
    for (int ability : abilities->getAllAbilities()) {
        if (abilities->getLevel(ability) > 1) abilities->setLevel(ability, 1);
    }
    VyrUserManager* player = VyrUserManager::sharedManager();
    player->addToTotalPrestigePoints(prestigePoints, TrackingSourceNS::Other);
    player->removeFromTotalDiamonds(price, "");

    VyrObjectivesManager* stats = VyrObjectivesManager::sharedManager();
    VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager();
    // The statistic is raised first, because the attribute sent next is read back from it as the
    // new running total.
    stats->addToValueForStat(price, StatTypeNS::LIFETIME_HARD_CURRENCY_SPENT_ON_REFUND);
    tracking->updateIntegerUserAttribute(
        VyrEventTrackingManager::USER_ATTRIBUTE_LIFETIME_REFUND_HARD_CURRENCY,
        stats->getValueForStat(StatTypeNS::LIFETIME_HARD_CURRENCY_SPENT_ON_REFUND)->getValueAsLongLong(), false);
    stats->addToValueForStat(1, StatTypeNS::LIFETIME_REFUNDS);
    tracking->updateIntegerUserAttribute(VyrEventTrackingManager::USER_ATTRIBUTE_TOTAL_REFUNDS,
                                         stats->getValueForStat(StatTypeNS::LIFETIME_REFUNDS)->getValueAsLongLong(), false);
    // Nothing counts as spent any more, so these two start over, while the lifetime figures above
    // keep growing.
    stats->setCurrentValueForStat(0, StatTypeNS::PRESTIGE_POINTS_SPENT_SUNMERE);
    stats->setCurrentValueForStat(0, StatTypeNS::PRESTIGE_POINTS_SPENT_POWERS);
    tracking->updateIntegerUserAttribute(VyrEventTrackingManager::USER_ATTRIBUTE_TOTAL_PRESTIGE_SPENT_SU, 0, false);
    tracking->updateIntegerUserAttribute(VyrEventTrackingManager::USER_ATTRIBUTE_TOTAL_PRESTIGE_SPENT_POWERS, 0, false);
    stats->updateImmediately();
    return true;
}
