/*
 * Checks a refund from quote to payout: the points that owned items and ability levels are worth,
 * the diamond price put on those points, and the exchange itself. Each test writes counts and
 * levels straight into the shared managers, then reads the results back through the same
 * singletons, so the fixture has to rebuild the island manager around every test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "foundation/FileUtil.h"
#include "island/IslandRefund.h"
#include "state/GameTypes.h"
#include "state/KUserManager.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrIslandManager.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {

// The entry's id is 5, the id the tests pass to ownedKey and softCountKey; at cost 25, ten owned
// give the 250 points expected below.
const char* const kCatalogue =
    "+5\nname,Rock\ndeadName,Rubble\ndescription,A rock\nelement,0.1,,,,\nquantityForReference,12\ncost,25\n";

class IslandRefundTest : public PlayerStateFixture {
protected:
    void SetUp() override {
        PlayerStateFixture::SetUp();
        // Drops any instance left from earlier, so the next sharedManager() call starts anew and
        // holds this catalogue.
        VyrIslandManager::destroyForTesting();
        VyrIslandManager::sharedManager()->parseCatalogue(kCatalogue);
    }
    void TearDown() override {
        VyrIslandManager::destroyForTesting();
        PlayerStateFixture::TearDown();
    }
    int firstAbility() { return VyrAbilityManager::sharedManager()->getAllAbilities().at(0); }
    int initialCost() { return VyrAbilityManager::sharedManager()->getInitialCost(firstAbility()); }
};

TEST_F(IslandRefundTest, sumsItemsAndAtMostTenUpgradeLevelsPerPower) {
    KUserManager::sharedManager()->setIntValueForKey(10, VyrIslandManager::ownedKey(5));
    EXPECT_EQ(IslandRefund::getRefundPrestigePoints(), 250);
    VyrAbilityManager::sharedManager()->setLevel(firstAbility(), 3);
    // Levels 2 and 1: twice the first price and the first price.
    EXPECT_EQ(IslandRefund::getRefundPrestigePoints(), 250 + 3 * initialCost());
    // A power far up counts back only its last ten upgrades.
    VyrAbilityManager::sharedManager()->setLevel(firstAbility(), 15);
    // The level is read back rather than taken as 15, so the sum follows what the manager reports.
    // At 15 the loop runs from 14 down to 5, ten upgrades.
    const int level = VyrAbilityManager::sharedManager()->getLevel(firstAbility());
    int upgrades = 0;
    for (int l = level - 1; l >= std::max(1, level - 10); --l) {
        upgrades += VyrBalancingManager::getCostOfUpgradeByAbility(static_cast<AbilityNS::Ability>(firstAbility()), l);
    }
    EXPECT_EQ(IslandRefund::getRefundPrestigePoints(), 250 + upgrades);
}

TEST_F(IslandRefundTest, priceIsOneDiamondPerFiftyPointsAndAtLeastOne) {
    // 310 / 50 is 6.2 and the fraction is dropped; 49 would give 0, so the minimum of 1 applies.
    EXPECT_EQ(IslandRefund::getRefundPrice(310), 6);
    EXPECT_EQ(IslandRefund::getRefundPrice(49), 1);
    EXPECT_EQ(IslandRefund::getRefundPrice(0), 1);
}

TEST_F(IslandRefundTest, applyGivesEverythingBackForDiamonds) {
    KUserManager* store = KUserManager::sharedManager();
    store->setIntValueForKey(4, VyrIslandManager::ownedKey(5));
    store->setIntValueForKey(2, VyrIslandManager::softCountKey(5));
    store->setLongValueForKey(1234, VyrIslandManager::LAST_CROP_TIME);
    VyrAbilityManager::sharedManager()->setLevel(firstAbility(), 4);
    // Topped up before the balances are read, so the differences checked below come from apply
    // alone.
    user()->addToTotalDiamonds(20, "");
    const std::int64_t points = user()->getTotalPrestigePoints();
    const std::int64_t diamonds = user()->getTotalDiamonds();

    // Zero points or a zero price is refused, and the owned count stays at 4.
    EXPECT_FALSE(IslandRefund::apply(0, 3));
    EXPECT_FALSE(IslandRefund::apply(100, 0));
    EXPECT_EQ(VyrIslandManager::sharedManager()->getOwnedById(5), 4);

    EXPECT_TRUE(IslandRefund::apply(100, 3));
    EXPECT_FALSE(store->contains(VyrIslandManager::ownedKey(5)));
    EXPECT_FALSE(store->contains(VyrIslandManager::softCountKey(5)));
    // Item counts are erased, but the last crop time survives the refund.
    EXPECT_EQ(store->getLongValueForKey(VyrIslandManager::LAST_CROP_TIME), 1234);
    EXPECT_EQ(VyrAbilityManager::sharedManager()->getLevel(firstAbility()), 1);
    // The credit is the amount passed in, not one worked out again from the items and levels.
    EXPECT_EQ(user()->getTotalPrestigePoints(), points + 100);
    EXPECT_EQ(user()->getTotalDiamonds(), diamonds - 3);
    EXPECT_EQ(stats()->getValueForStat(StatTypeNS::LIFETIME_REFUNDS)->getValueAsLongLong(), 1);
    EXPECT_EQ(stats()->getValueForStat(StatTypeNS::LIFETIME_HARD_CURRENCY_SPENT_ON_REFUND)->getValueAsLongLong(), 3);
    EXPECT_FLOAT_EQ(VyrIslandManager::sharedManager()->getFinalRatioByGladion(1), 1.0f);
}

}  // namespace
