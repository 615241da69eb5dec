/*
 * Checks the hero powers from registry and balancing data through unlocking, upgrading and shards
 * to the effects that run in battle. Most tests replace one balancing row, set a level, start the
 * power and read a multiplier, moving a hand-driven frame counter when time matters. Ids carry the
 * hero in their hundreds digit, so 203 belongs to hero 2. Currency and saved levels live in the
 * user manager, which is why several tests compare both managers or restart from the saved file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/state/PlayerStateTestSupport.h"

namespace {

class Powers : public PlayerStateFixture {
protected:
    // The clock is installed after the base setup, which clears it. The callback reads this
    // fixture's counter, so it must not outlive the test; the base teardown removes it.
    void SetUp() override {
        PlayerStateFixture::SetUp();
        VyrAbilityManager::setFrameClock([this] { return frame; });
    }
    VyrAbilityManager* powers() { return VyrAbilityManager::sharedManager(); }
    // Replaces one power's balancing row: initial cost, duration, cooldown, cells 4 to 7.
    void balance(const char* name, const char* cells) {
        // The row is framed by a version header and a closing check mark, and its first cell is
        // the power's internal name, so the seven values passed in make eight cells.
        powers()->parseAbilitiesBalancing(std::string(",_version,1\n") + name + "," + cells + "\nchecked_by_tech,TRUE\n");
    }

    // Sixty frames make a second here; the start value is arbitrary, as the tests move it by
    // differences.
    std::uint32_t frame = 1000;
};

// Index 7 being 199 shows that hero 1 has eight powers, the last numbered out of sequence. Lookups
// by name are case-sensitive and answer 0 for an unknown name.
TEST_F(Powers, TheRegistryKnowsAllThirtySixInIdOrder) {
    const std::vector<int> all = powers()->getAllAbilities();
    ASSERT_EQ(all.size(), 36u);
    EXPECT_EQ(all.front(), 101);
    EXPECT_EQ(all[7], 199);
    EXPECT_EQ(all.back(), 507);
    EXPECT_EQ(powers()->getAbilityByInternalName("WaterGeyser"), 404);
    EXPECT_EQ(powers()->getAbilityByInternalName("watergeyser"), 0);
    EXPECT_EQ(powers()->getInternalName(999), "unknown");
    EXPECT_EQ(powers()->getFileNameForCardById(107), "powerCard_EarthUppercut.jpg");
    EXPECT_EQ(powers()->getTypeByTypeName("PassiveTeamRecharge"), 9);
    EXPECT_EQ(powers()->getTypeByTypeName("Unknown"), 0);
    EXPECT_EQ(powers()->getTypeByTypeName("Nonsense"), 0);
}

TEST_F(Powers, ThePackagedDataDescribesEveryPowerForItsOwnHero) {
    EXPECT_TRUE(powers()->isBalancingReviewed());
    for (int id : powers()->getAllAbilities()) {
        EXPECT_EQ(powers()->getGladion(id), id / 100) << id;
        EXPECT_NE(powers()->getType(id), 0) << id;
        EXPECT_GE(powers()->getStars(id), 2) << id;
        EXPECT_LE(powers()->getStars(id), 5) << id;
        EXPECT_GE(powers()->getAbilityCooldown(id), 300) << id;
        EXPECT_GE(powers()->getInitialCost(id), 1) << id;
        EXPECT_NE(powers()->getName(id, false), "???") << id;
    }
    for (int stars = 2; stars <= 5; ++stars) EXPECT_FALSE(powers()->getAbilitiesByRarity(stars).empty()) << stars;
    EXPECT_EQ(powers()->getAbilitiesByGladion(1).size(), 8u);
    EXPECT_EQ(powers()->getAbilitiesByGladion(3).size(), 7u);
    EXPECT_TRUE(powers()->getAbilitiesByGladion(9).empty());
}

// Cooldowns are given in seconds and answered in frames: 7 becomes 420, while 0 and 3 are raised
// to 5 and become 300.
TEST_F(Powers, CooldownsAreAtLeastFiveSeconds) {
    struct Case {
        int seconds;
        int frames;
    };
    for (const Case c : {Case{3, 300}, Case{5, 300}, Case{7, 420}, Case{0, 300}}) {
        balance("FireMeteor", (std::string("1,3,") + std::to_string(c.seconds) + ",1,0,1,0").c_str());
        EXPECT_EQ(powers()->getAbilityCooldown(203), c.frames) << c.seconds;
    }
}

// The first row has a name and seven values and is taken; the second is one value short, so the
// cost stays 4 instead of becoming 2.
TEST_F(Powers, ARowWithFewerThanEightCellsIsIgnored) {
    balance("FireMeteor", "4,3,9,1,0,1,0");
    balance("FireMeteor", "2,3,9,1,0,1");
    EXPECT_EQ(powers()->getInitialCost(203), 4);
}

// From level n the next upgrade costs 3 * 2^(n-1) prestige points, so level 4 asks 24 and level 9
// asks 768. Unlocking is paid in diamonds instead and also counts as a collected power.
TEST_F(Powers, UpgradesCostTheInitialCostDoubledPerLevel) {
    balance("EarthTapBoost", "3,15,75,0,0,1.5,0.25");
    user()->addToTotalDiamonds(5, "");
    powers()->activateAbility(104);
    EXPECT_EQ(powers()->getLevel(104), 1);
    EXPECT_EQ(user()->getTotalDiamonds(), 0);
    EXPECT_EQ(user()->getLevelForAbility(104), 1);
    EXPECT_EQ(stats()->getLongValueForStat(StatTypeNS::POWER_GEMS_COLLECTED), 1);
    // Activating again does nothing.
    user()->addToTotalDiamonds(5, "");
    powers()->activateAbility(104);
    EXPECT_EQ(powers()->getLevel(104), 1);
    EXPECT_EQ(user()->getTotalDiamonds(), 5);

    const int costs[] = {3, 6, 12, 24, 48, 96, 192, 384, 768};  // from levels 1 to 9
    for (int level = 1; level <= 9; ++level) {
        const int cost = costs[level - 1];
        // Passing -1 as the level prices the upgrade from the power's current level.
        EXPECT_EQ(VyrBalancingManager::getCostOfUpgradeByAbility(104, -1), cost) << level;
        // One point short must refuse and the exact price must pass, which pins the comparison as
        // "at least". The balance then returns to 0, so each round starts clean.
        user()->addToTotalPrestigePoints(cost - 1, TrackingSourceNS::Other);
        EXPECT_FALSE(powers()->getCanUpgradeAbility(104)) << level;
        user()->addToTotalPrestigePoints(1, TrackingSourceNS::Other);
        ASSERT_TRUE(powers()->getCanUpgradeAbility(104)) << level;
        powers()->upgradeAbility(104);
        EXPECT_EQ(powers()->getLevel(104), level + 1);
        EXPECT_EQ(user()->getTotalPrestigePoints(), 0);
    }
    // With far more points than any step costs, the level cap is the one thing left to refuse the
    // upgrade.
    user()->addToTotalPrestigePoints(100000, TrackingSourceNS::Other);
    EXPECT_FALSE(powers()->getCanUpgradeAbility(104));
    powers()->upgradeAbility(104);
    EXPECT_EQ(powers()->getLevel(104), VyrAbilityManager::MAX_LEVEL);
}

// Loading repairs the save: a locked power keeps 64 of its 70 shards and pays 6 diamonds, while
// the unlocked 203 keeps none and pays all 9.
TEST_F(Powers, SavedShardsBeyondWhatAPowerHoldsBecomeDiamonds) {
    writeSave(R"({"ability_count_104":70,"ability_count_203":9,"ability_level_203":2})");
    restart();
    EXPECT_EQ(powers()->getShards(104), 64);
    EXPECT_EQ(powers()->getShards(203), 0);
    EXPECT_EQ(user()->getTotalDiamonds(), 6 + 9);
}

TEST_F(Powers, APowerUnlockedFromItsShardsPaysNoDiamondsAtTheNextStart) {
    // Filled from a crate, then unlocked: the shards are spent, so a restart's repair finds nothing.
    powers()->addShards(104, VyrAbilityManager::SHARDS_NEEDED, false);
    user()->addToTotalDiamonds(5, "");
    // Unlocking uses up the 64 shards as well as the five diamonds. Shards left behind on an
    // unlocked power would be turned into diamonds by the next load.
    powers()->activateAbility(104);
    EXPECT_EQ(powers()->getLevel(104), 1);
    EXPECT_EQ(powers()->getShards(104), 0);
    EXPECT_EQ(user()->getTotalDiamonds(), 0);
    // The restart reads the file, so the state in memory has to be flushed first or the unlock
    // would be lost.
    user()->setNeedsFlush();
    user()->flushIfNecessary();
    restart();
    EXPECT_EQ(powers()->getLevel(104), 1);
    EXPECT_EQ(user()->getTotalDiamonds(), 0);
    restart();
    EXPECT_EQ(user()->getTotalDiamonds(), 0);
}

// Setting a level does not start a passive power, but setting it to 0 must stop a running one, or
// its credit bonus would outlast the lock.
TEST_F(Powers, LockingAPowerAgainLeavesNoPassiveEffectRunning) {
    powers()->setLevel(202, 3);
    EXPECT_FALSE(powers()->getIsActive(202));
    powers()->startAbility(202);
    powers()->setLevel(202, 0);
    EXPECT_FALSE(powers()->getIsActive(202));
    EXPECT_FLOAT_EQ(powers()->getPassiveCreditsMultiplier(), 1.0f);
}

// The last argument of addShards lifts the cap: 60 + 10 stops at 64, then 10 more with true gives
// 74. Removing more than is held stops at 0, and an unregistered id writes nothing to the save
// even with the cap lifted.
TEST_F(Powers, ShardsAreCappedWhileLockedAndRefusedOnceUnlocked) {
    powers()->addShards(306, 60, false);
    powers()->addShards(306, 10, false);
    EXPECT_EQ(powers()->getShards(306), 64);
    powers()->addShards(306, 10, true);
    EXPECT_EQ(powers()->getShards(306), 74);
    powers()->removeShards(306, 100);
    EXPECT_EQ(powers()->getShards(306), 0);
    powers()->setLevel(306, 1);
    powers()->addShards(306, 5, false);
    EXPECT_EQ(powers()->getShards(306), 0);
    powers()->addShards(999, 5, true);
    EXPECT_FALSE(user()->contains("ability_count_999"));
}

// Three seconds are 180 frames: still active 179 frames after the start, over at 180.
TEST_F(Powers, AnInstantDamagePowerRunsForThreeSecondsAndBoostsNothing) {
    powers()->startAbility(107);
    frame += 179;
    EXPECT_TRUE(powers()->getIsActive(107));
    EXPECT_FLOAT_EQ(powers()->getActiveMultiplierByGladion(1), 1.0f);
    frame += 1;
    EXPECT_FALSE(powers()->getIsActive(107));
}

// Level 3 gives 1 + 1 + 2 * 0.25 = 2.5, the last two cells being the value at level 1 and the gain
// per further level. The boost holds through frame 899 and is gone at frame 900.
TEST_F(Powers, ATimedBoostEndsAtItsEndFrame) {
    balance("EarthSoloDPSBoost", "1,15,75,0,0,1,0.25");
    powers()->setLevel(103, 3);
    powers()->startAbility(103);
    frame += 15 * 60 - 1;
    EXPECT_FLOAT_EQ(powers()->getActiveMultiplierByGladion(1), 2.5f);
    EXPECT_TRUE(powers()->getHasInstantDamageBoost(1));
    EXPECT_FALSE(powers()->getHasInstantDamageBoost(2));
    frame += 1;
    EXPECT_FLOAT_EQ(powers()->getActiveMultiplierByGladion(1), 1.0f);
    // The damage query drops expired entries.
    EXPECT_EQ(powers()->getBoostTable(VyrAbilityManager::DAMAGE).count(103), 0u);
}

// Boosts add up instead of multiplying: every hero gets 1 + 0.5 + 0.25 = 1.75, and hero 1 adds the
// solo 1.0 for 2.75.
TEST_F(Powers, TeamBoostsAddToEveryHeroAndASoloBoostToItsOwn) {
    balance("EarthTeamDPSBoost", "1,10,60,0,0,0.5,0");
    balance("FireTeamDPSBoost", "1,10,60,0,0,0.25,0");
    balance("EarthSoloDPSBoost", "1,10,60,0,0,1.0,0");
    powers()->startAbility(105);
    powers()->startAbility(206);
    powers()->startAbility(103);
    EXPECT_FLOAT_EQ(powers()->getActiveMultiplierByGladion(1), 2.75f);
    EXPECT_FLOAT_EQ(powers()->getActiveMultiplierByGladion(2), 1.75f);
    EXPECT_FLOAT_EQ(powers()->getActiveMultiplierByGladion(5), 1.75f);
}

TEST_F(Powers, APassivePowerRunsUntilEndedAndCountsWhenEquipped) {
    VyrAbilityManager::Links links;
    links.battleExists = [] { return true; };
    VyrAbilityManager::setLinks(links);
    balance("WindCoinIncrease", "1,0,60,0,0,0.1,0.05");
    powers()->setLevel(302, 1);
    // Not equipped yet: no effect.
    EXPECT_FALSE(powers()->getIsActive(302));
    // Equipping the power starts it, so no startAbility call is needed. The bonus is 0.1 at level
    // 1 and 0.1 + 0.05 at level 2.
    heroes()->setCurrentAbilityForGladion(302, GladionNS::NESSA);
    EXPECT_FLOAT_EQ(powers()->getPassiveCreditsMultiplier(), 1.1f);
    // Raising the level of the running power raises its effect.
    powers()->setLevel(302, 2);
    // A jump of a million frames shows that the passive power has no end frame; it stops when
    // endAbility is called.
    frame += 1000000;
    EXPECT_TRUE(powers()->getIsActive(302));
    EXPECT_EQ(powers()->getNumberOfActiveAbilities(), 1);
    EXPECT_FLOAT_EQ(powers()->getPassiveCreditsMultiplier(), 1.15f);
    // The flag decides whether passive powers are counted; without them no credit boost is running
    // and the factor is 1.
    EXPECT_FLOAT_EQ(powers()->getActiveCreditsMultiplier(true), 1.15f);
    EXPECT_FLOAT_EQ(powers()->getActiveCreditsMultiplier(false), 1.0f);
    powers()->endAbility(302);
    EXPECT_FALSE(powers()->getIsActive(302));
    EXPECT_EQ(powers()->getNumberOfActiveAbilities(), 0);
}

// The extra quarter is a flat addition: 1 + 0.1 + 0.25 = 1.35.
TEST_F(Powers, RechargePowersAddAQuarterToTheirValue) {
    balance("HeartCooldownShorten", "1,0,60,0,0,0.1,0.02");
    powers()->setLevel(503, 1);
    powers()->startAbility(503);
    EXPECT_FLOAT_EQ(powers()->getActiveCooldownMultiplier(), 1.35f);
}

TEST_F(Powers, DisplayedValuesClampTheLevelAndFollowTheFormat) {
    balance("EarthTapBoost", "3,15,75,0.4,9,1.5,0.25");
    struct Case {
        int level;
        float value;
    };
    // Values are shown in percent: level 4 gives 1.5 + 3 * 0.25 = 2.25, shown as 225. Level 0
    // reads as level 1 and level 15 as level 10.
    for (const Case c : {Case{0, 150.0f}, Case{1, 150.0f}, Case{4, 225.0f}, Case{10, 375.0f}, Case{15, 375.0f}}) {
        EXPECT_FLOAT_EQ(powers()->getValueToDisplay(104, c.level), c.value) << c.level;
    }
    EXPECT_EQ(powers()->getEffectDescription(104, 4, false), "+225%");
    EXPECT_EQ(powers()->getEffectDescription(104, 4, true), "Tap Damage: +225%");
    powers()->setLevel(104, 2);
    // The damage factor also takes in the fourth value of the row, 0.4, and a base of 1, neither
    // of which the displayed percentage includes.
    EXPECT_FLOAT_EQ(powers()->getDamageMultiplierByAbility(104), 0.4f + 1.5f + 0.25f + 1.0f);
    EXPECT_EQ(powers()->getDurationString(104), "Duration: 15s");
    EXPECT_EQ(powers()->getDurationString(302), "Passive");
    EXPECT_EQ(powers()->getDurationString(107), "Instant");
}

TEST_F(Powers, CountersGrowASecondPerLevel) {
    balance("FireMeteor", "1,3,60,8,0,2,1");
    powers()->setLevel(203, 4);
    // Three seconds from the row plus one for each of the three levels above the first make 6
    // seconds, or 360 frames. An unknown id answers -1.
    EXPECT_EQ(powers()->getAbilityCount(203), 3 * 60 + 3 * 60);
    EXPECT_EQ(powers()->getAbilityCount(999), -1);
    EXPECT_FLOAT_EQ(powers()->getMultiplier(203), 7.5f);
    EXPECT_FLOAT_EQ(powers()->getMultiplier(107), 10.0f);
    EXPECT_FLOAT_EQ(powers()->getMultiplier(104), 1.0f);
    EXPECT_EQ(powers()->getAbilityActiveCount(203), 0);
    powers()->setAbilityActiveCount(203, 2);
    EXPECT_EQ(powers()->getAbilityActiveCount(203), 2);
}

TEST_F(Powers, TapPowersAskTheBattleForItsTapHint) {
    std::vector<int> hints;
    VyrAbilityManager::Links links;
    links.battleExists = [] { return true; };
    links.showTapHint = [&](float x, float y, int ability) {
        EXPECT_FLOAT_EQ(x, 0.0f);
        EXPECT_FLOAT_EQ(y, 200.0f);
        hints.push_back(ability);
    };
    VyrAbilityManager::setLinks(links);
    // 103 is a damage boost without tapping, so it must leave no entry; the other three must
    // report in the order they were started.
    for (int power : {104, 205, 406, 103}) powers()->startAbility(power);
    EXPECT_EQ(hints, (std::vector<int>{104, 205, 406}));
}

TEST_F(Powers, PowerAttacksComeFromTheirRegisteredClassOnly) {
    EXPECT_EQ(powers()->createPowerAttack(203), nullptr);
    int made = 0;
    VyrAbilityManager::setPowerAttackFactory(203, [&](int ability) {
        EXPECT_EQ(ability, 203);
        ++made;
        return static_cast<AbstractPowerAttack*>(nullptr);
    });
    // The factory may return null, since what matters is how often it is called: once for 203 and
    // not for 101.
    powers()->createPowerAttack(203);
    powers()->createPowerAttack(101);
    EXPECT_EQ(made, 1);
    // The factory refers to a local counter, so it has to be removed before the test returns.
    VyrAbilityManager::setPowerAttackFactory(203, nullptr);
}

class PowersWithoutData : public PlayerStateFixture {};

TEST_F(PowersWithoutData, APowerWithoutDescriptionAnswersNeutralValues) {
    // The folder must be switched before the manager is first fetched, because it then finds no
    // data files to load. The id is still registered, yet without a description the power answers
    // defaults and refuses shards.
    FileUtil::setBundlePath(folders.writable);
    VyrAbilityManager* powers = VyrAbilityManager::sharedManager();
    EXPECT_EQ(powers->getType(104), 0);
    EXPECT_EQ(powers->getStars(104), 1);
    EXPECT_EQ(powers->getName(104, true), "???");
    EXPECT_EQ(powers->getDescription(104), "???");
    EXPECT_EQ(powers->getGladion(104), 0);
    EXPECT_EQ(powers->getDuration(104), 60);
    EXPECT_EQ(powers->getInitialCost(104), 1);
    EXPECT_FLOAT_EQ(powers->getDamageMultiplierByAbility(104), 1.0f);
    powers->addShards(104, 3, false);
    EXPECT_EQ(powers->getShards(104), 0);
}

}  // namespace
