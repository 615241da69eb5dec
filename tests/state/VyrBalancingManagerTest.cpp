/*
 * Checks the numbers behind the game's progress: enemy health, credits, hero damage, upgrade
 * prices, time skips, ranks and shop offers. Tests set the stage, hero levels and statistics, then
 * compare the balancing manager's answers with formulas worked out here in plain doubles. Dividing
 * by the plain curve for a stage isolates the factor that a rank or rule adds. Where values leave
 * the range of a double, their logarithms are compared instead. The clock is fixed, so earnings
 * for time away depend on the offsets a test chooses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/state/RulesTestSupport.h"

namespace {

class Balance : public RulesFixture {
protected:
    // Ranks are assigned after the base setup, which discards the enemy manager and with it any
    // types set earlier.
    void SetUp() override {
        RulesFixture::SetUp();
        VyrEnemyManager* enemies = VyrEnemyManager::sharedManager();
        enemies->setTypeByInternalName("Trash", "Normal");
        enemies->setTypeByInternalName("Car", "MiniBoss");
        enemies->setTypeByInternalName("Grabbard", "Boss");
    }

    // log10 of a large number, which stays finite past the range of a double.
    static double log10Of(BigNumber* value) { return std::log10(value->mantissa) + 3.0 * value->exponent; }
    // Health starts at 375 and grows by 45 percent per stage, so the exponent is one less than the
    // stage.
    static double plainHealth(long stage) { return 375.0 * std::pow(1.45, static_cast<double>(stage - 1)); }
    // Credits use the full stage as exponent, apart from stage 1, which stays at 1000. Stage 2
    // therefore pays 1000 * 1.26^2 = 1587.6, not 1260.
    static double plainCredits(long stage) { return stage <= 1 ? 1000.0 : 1000.0 * std::pow(1.26, static_cast<double>(stage)); }
    // Sets the stage as a side effect and leaves it there for later calls.
    double healthRatio(EnemyNS::Enemy kind, long stage) {
        setStage(stage);
        return balance()->calculateHealthForEnemy(kind)->getApproximateValue() / plainHealth(stage);
    }

    // These ids must belong to the internal names that the setup gives a rank; otherwise the
    // ratios would be measured on enemies of another rank.
    static constexpr EnemyNS::Enemy kTrash = 102;
    static constexpr EnemyNS::Enemy kCar = 104;
    static constexpr EnemyNS::Enemy kGrabbard = 304;
};

TEST_F(Balance, FirstStagesHaveTheirHealthCreditsAndEnemyCounts) {
    setStage(1);
    EXPECT_DOUBLE_EQ(375.0, balance()->calculateHealthForEnemy(kTrash)->getApproximateValue());
    EXPECT_DOUBLE_EQ(1000.0, VyrBalancingManager::getCreditsForEnemyByStage(1)->getApproximateValue());
    setStage(2);
    EXPECT_NEAR(543.75, balance()->calculateHealthForEnemy(kTrash)->getApproximateValue(), 1e-3);
    EXPECT_NEAR(1587.6, VyrBalancingManager::getCreditsForEnemyByStage(2)->getApproximateValue(), 1e-2);

    // Seven enemies plus one for every five full stages, up to 15: stage 9 has 7 + 1 = 8, stage 40
    // reaches the limit with 7 + 8.
    const int enemies[][2] = {{1, 7}, {4, 7}, {5, 8}, {9, 8}, {40, 15}, {44, 15}, {45, 15}, {1000, 15}};
    for (const auto& row : enemies) EXPECT_EQ(row[1], VyrBalancingManager::getNumEnemiesByStage(row[0])) << row[0];
    EXPECT_TRUE(VyrBalancingManager::isBossStage(5));
    // Stage 0 is divisible by five but is not a boss stage.
    EXPECT_FALSE(VyrBalancingManager::isBossStage(0));
    EXPECT_FALSE(VyrBalancingManager::isBossStage(6));
    EXPECT_FALSE(VyrBalancingManager::isPastBossStage(5));
    EXPECT_TRUE(VyrBalancingManager::isPastBossStage(6));
}

TEST_F(Balance, HealthFollowsTheRankAndTheStageOfTheFive) {
    struct Case {
        EnemyNS::Enemy kind;
        long stage;
        double ratio;
    };
    // Normal enemies weaken towards a boss stage, from 0.9 on stage 48 to 0.5 on stage 50, while
    // stage 45 is still at full health. A mini boss has 4 times the plain health, and 8 times on
    // stages 49 and 54, right before a boss stage.
    const Case cases[] = {
        {kTrash, 45, 1.0}, {kTrash, 47, 1.0}, {kTrash, 48, 0.9}, {kTrash, 49, 0.7}, {kTrash, 50, 0.5},
        {kTrash, 51, 1.0}, {kCar, 48, 4.0},   {kCar, 49, 8.0},   {kCar, 51, 4.0},   {kCar, 54, 8.0},
        {kGrabbard, 5, 8.0}, {kGrabbard, 49, 8.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.ratio, healthRatio(c.kind, c.stage), 1e-4) << c.kind << " at " << c.stage;
}

TEST_F(Balance, TheMegaBossIsStrongestOnlyOnItsOwnStage) {
    const EnemyNS::Enemy mega = VyrEnemyManager::sharedManager()->getBossForPrestige(0);
    // The answer is 11, yet the factor of 16.8 is found on stage 10. Two prestiges move the answer
    // to 21.
    EXPECT_EQ(11, VyrBalancingManager::getMurkhulStage());
    EXPECT_NEAR(16.8, healthRatio(mega, 10), 1e-4);
    const double elsewhere = healthRatio(mega, 15);
    EXPECT_TRUE(std::fabs(elsewhere - 16.8) > 1.0) << elsewhere;
    setStat(StatTypeNS::PRESTIGE_COUNT, 2);
    EXPECT_EQ(21, VyrBalancingManager::getMurkhulStage());
}

TEST_F(Balance, HealthAndCreditsGrowPastTheRangeOfADouble) {
    // At stage 1911 health is near 10^310.8, beyond the largest double of about 1.8 * 10^308.
    for (long stage : {100L, 1000L, 1911L, 2500L, 10000L, 100000L}) {
        setStage(stage);
        BigNumber* health = balance()->calculateHealthForEnemy(kTrash);
        // The same curve in logarithms, where the weakening before a boss stage becomes a sum:
        // stage 100 adds log10(0.5), stage 1911 adds nothing.
        const double expected = std::log10(375.0) + (stage - 1) * std::log10(1.45) + (stage % 5 == 0 ? std::log10(0.5) : 0) +
                                (stage % 5 == 4 ? std::log10(0.7) : 0) + (stage % 5 == 3 ? std::log10(0.9) : 0);
        EXPECT_NEAR(expected, log10Of(health), expected * 1e-4) << stage;
        // The mantissa must stay between 1 and 1000 because the exponent counts powers of a
        // thousand; two forms of the same value would break comparisons.
        EXPECT_TRUE(health->mantissa >= 1.0 && health->mantissa < 1000.0) << health->mantissa;
        BigNumber* credits = VyrBalancingManager::getCreditsForEnemyByStage(stage);
        EXPECT_NEAR(3.0 + stage * std::log10(1.26), log10Of(credits), stage * 1e-4) << stage;
    }
    setStage(10000);
    EXPECT_GT(balance()->calculateHealthForEnemy(kTrash)->exponent, 500);
}

TEST_F(Balance, KillCreditsDependOnRankAndStage) {
    struct Case {
        int rank;
        long stage;
        double factor;
    };
    // Rank 3 pays 25 times the plain credits. Rank 2 pays 4 times up to stage 48 and 10 times on
    // stage 51, but 100 times on 49 and 54. Rank 0 pays like rank 1.
    const Case cases[] = {{1, 10, 1}, {3, 10, 25}, {2, 10, 4}, {2, 48, 4}, {2, 49, 100}, {2, 51, 10}, {2, 54, 100}, {0, 20, 1}};
    for (const Case& c : cases) {
        setStage(c.stage);
        EXPECT_NEAR(c.factor, balance()->getCreditsForEnemy(c.rank)->getApproximateValue() / plainCredits(c.stage), 1e-3)
            << c.rank << " at " << c.stage;
    }
    // The pairs sit on both sides of each step: the junk factor rises from 0.2 to 0.5 at stage 20
    // and to 0.8 at stage 50.
    const double junk[][2] = {{19, 0.2}, {20, 0.5}, {49, 0.5}, {50, 0.8}};
    for (const auto& row : junk) {
        setStage(static_cast<long>(row[0]));
        EXPECT_NEAR(row[1], VyrBalancingManager::getCreditsForJunk()->getApproximateValue() / plainCredits(static_cast<long>(row[0])),
                    1e-4);
    }
}

TEST_F(Balance, HeroDamageLadderDoublesEveryFiveLevels) {
    // Between the doublings each level adds the last gain again: 300 doubles to 600 at level 5,
    // then 300 more per level up to 1800, which doubles to 3600 at level 10.
    const double ladder[] = {75, 150, 225, 300, 600, 900, 1200, 1500, 1800, 3600, 5400, 7200, 9000, 10800, 21600};
    engine::RefPtr<BigNumber> dps(BigNumber::create());
    dps->setValue(VyrBalancingManager::getStartDPS());
    engine::RefPtr<BigNumber> previous(BigNumber::create());
    for (long level = 1; level <= 15; ++level) {
        EXPECT_DOUBLE_EQ(ladder[level - 1], dps->getApproximateValue()) << level;
        // The level passed is the one being left, so passing 4 produces the doubled value of level
        // 5. The previous value is needed to find the last gain.
        engine::RefPtr<BigNumber> next(VyrBalancingManager::incrementDPS(dps.get(), level, previous.get()));
        // The order matters: the current value has to become the previous one before it is
        // replaced. The references keep both numbers alive between rounds.
        previous = dps;
        dps = next;
    }
}

TEST_F(Balance, UpgradeCostIsCachedUntilTheLevelChanges) {
    // A hero who is still locked has a price of zero.
    EXPECT_TRUE(balance()->getCostOfUpgradeForGladion(GladionNS::TAVO)->isEqualToZero());
    setHeroLevel(1, 1);
    // About 115.5 * 40 = 4620.
    const double levelOne = std::pow(75.0, 1.1) * 20.0 * 2.0;
    EXPECT_NEAR(levelOne, balance()->getCostOfUpgradeForGladion(GladionNS::TAVO)->getApproximateValue(), levelOne * 1e-4);
    // The saved level moves on without the registry: the cached price stays.
    user()->setLevelForGladion(1, 2);
    user()->incrementDPSForGladion(1);
    EXPECT_NEAR(levelOne, balance()->getCostOfUpgradeForGladion(GladionNS::TAVO)->getApproximateValue(), levelOne * 1e-4);
    // Telling the registry about the level is what drops the cached price.
    heroes()->setLevelForGladion(GladionNS::TAVO, 2);
    // 225 / 3 is 75 again, so just the last factor moves from 2 to 3 and the price rises from
    // about 4620 to about 6930.
    const double levelTwo = std::pow(225.0 / 3.0, 1.1) * 20.0 * 3.0;
    EXPECT_NEAR(levelTwo, balance()->getCostOfUpgradeForGladion(GladionNS::TAVO)->getApproximateValue(), levelTwo * 1e-4);
}

TEST_F(Balance, TapDamageIsAFiftiethOfTheTeamAndAtLeastOne) {
    setStage(1);
    // No hero deals damage yet, so the minimum of 1 applies.
    EXPECT_DOUBLE_EQ(1.0, balance()->getActiveTapDamage()->getApproximateValue());
    setHeroLevel(1, 1);
    // Team damage of 75 gives a tap of 3, and 187.5 gives 7.5 below, so the active tap is one
    // twenty-fifth of the active team damage in both cases.
    EXPECT_NEAR(3.0, balance()->getActiveTapDamage()->getApproximateValue(), 1e-5);
    EXPECT_NEAR(75.0, balance()->getTotalActiveDPS()->getApproximateValue(), 1e-5);
    // A thousand prestige points raise the hero's multiplier to 2.5, and 75 * 2.5 = 187.5.
    user()->addToTotalPrestigePoints(1000, TrackingSourceNS::Other);
    EXPECT_NEAR(2.5f, balance()->getSunmereMultiplier(GladionNS::TAVO), 1e-6);
    EXPECT_NEAR(187.5, balance()->getActiveDPSForGladion(GladionNS::TAVO)->getApproximateValue(), 1e-3);
    EXPECT_NEAR(7.5, balance()->getActiveTapDamage()->getApproximateValue(), 1e-4);
}

TEST_F(Balance, TimeSkipWithNoHeroDamageKillsOnceASecond) {
    setStage(1);
    ASSERT_DOUBLE_EQ(0.0, balance()->getTotalActiveDPS()->getApproximateValue());
    TimeSkipInfo week = balance()->getCreditsForTimeSkip(604800, false);
    // The first 43200 seconds, half a day, pay a quarter of the credits and the rest a twentieth:
    // 10.8 million plus 28.08 million for a week at one kill a second.
    EXPECT_NEAR(1000.0 * 43200 * 0.25 + 1000.0 * (604800 - 43200) * 0.05,
                BigNumber::create(week.credits)->getApproximateValue(), 10.0);
    EXPECT_EQ(604800, week.enemiesDefeated);
    HardCurrencyPurchaseInfo sixHours =
        balance()->getHardCurrencyPurchaseInfoFromType(HardCurrencyPurchaseTypeNS::TIME_SKIP_6_HOURS);
    // Six hours lie fully within the first half day, so they pay the quarter rate throughout: 5.4
    // million.
    EXPECT_NEAR(1000.0 * 21600 * 0.25, BigNumber::create(sixHours.credits)->getApproximateValue(), 1.0);
    EXPECT_EQ("0", balance()->getCreditsForTimeSkip(0, false).credits);
    EXPECT_EQ(0, balance()->getCreditsForTimeSkip(0, false).enemiesDefeated);
}

// Heroes that kill faster than once a second still count one kill a second, as no damage does.
TEST_F(Balance, TimeSkipWithHeroesKillingInUnderASecondKillsOnceASecond) {
    setStage(1);
    // Taken before any hero is unlocked, as the reference that the stronger teams must match
    // exactly.
    const TimeSkipInfo alone = balance()->getCreditsForTimeSkip(604800, false);
    for (int level : {50, 200}) {
        SCOPED_TRACE(level);
        setHeroLevel(1, level);
        setHeroLevel(2, level);
        // The idle enemy of stage 1 has 375 health.
        ASSERT_GT(balance()->getTotalActiveDPS()->getApproximateValue(), 375.0 * 4);
        const TimeSkipInfo week = balance()->getCreditsForTimeSkip(604800, false);
        // Without the limit of one kill a second, this team would defeat more than four times as
        // many.
        EXPECT_EQ(604800, week.enemiesDefeated);
        EXPECT_EQ(alone.credits, week.credits);
        EXPECT_EQ(3600, balance()->getCreditsForTimeSkip(3600, false).enemiesDefeated);
    }
}

TEST_F(Balance, TimeAwayPaysAQuarterThenAFifthOfThatAndNeverMoreThanThreeDays) {
    setStage(1);
    setHeroLevel(1, 1);
    // A kill takes 375 / 75 = 5 seconds.
    TimeSkipInfo week = balance()->getCreditsForTimeSkip(604800, false);
    // A week holds 120960 kills of 5 seconds; 8640 of them fall into the first half day and 112320
    // into the time after it.
    EXPECT_NEAR(1000.0 * 8640 * 0.25 + 1000.0 * 112320 * 0.05, BigNumber::create(week.credits)->getApproximateValue(), 10.0);
    EXPECT_EQ(120960, week.enemiesDefeated);
    // With the flag set, time is cut to three days: 259200 / 5 = 51840 kills, 8640 at the quarter
    // rate and 43200 at the twentieth.
    TimeSkipInfo idle = balance()->getCreditsForTimeSkip(604800, true);
    EXPECT_NEAR(1000.0 * 8640 * 0.25 + 1000.0 * 43200 * 0.05, BigNumber::create(idle.credits)->getApproximateValue(), 10.0);
    EXPECT_EQ(51840, idle.enemiesDefeated);
    EXPECT_EQ("0", balance()->getCreditsForTimeSkip(-3600, false).credits);

    // No save time, then a save 100 s ago, then a clock set back before the save.
    EXPECT_EQ("0", balance()->getCreditsForIdleEarnings());
    // The save time is taken while the clock still stands at kNow. Moving on 100 seconds then
    // gives 20 kills at 250 credits, or 5000.
    user()->updateLastSaveTimestamp();
    NumberUtil::setFixedTime(kNow + 100);
    EXPECT_NEAR(5000.0, BigNumber::create(balance()->getCreditsForIdleEarnings())->getApproximateValue(), 1e-3);
    // The negative time since the save must pay nothing instead of taking credits away.
    NumberUtil::setFixedTime(kNow - 5000);
    EXPECT_EQ("0", balance()->getCreditsForIdleEarnings());
}

TEST_F(Balance, ExperiencePerRankFollowsItsSteps) {
    // Holds the points where the steps change, plus rank 500 to show that the requirement stays at
    // 50 million beyond rank 51.
    const long long table[][2] = {{0, 0},      {1, 0},      {2, 1000},       {3, 3000},       {5, 6000},
                                  {10, 20000}, {20, 55000}, {31, 100000},    {37, 150000},    {47, 200000},
                                  {48, 1000000}, {49, 5000000}, {50, 20000000}, {51, 50000000}, {500, 50000000}};
    for (const auto& row : table) EXPECT_EQ(row[1], VyrBalancingManager::getXPToRank(static_cast<long>(row[0]))) << row[0];
    // A new player needs the 1000 points listed for rank 2.
    EXPECT_EQ(1000, balance()->getXPToNextRank());
}

TEST_F(Balance, UnlockOrderDependsOnThePrestigeCount) {
    using Order = std::vector<GladionNS::Gladion>;
    // Prestige counts 4 to 7 each put another hero first; the usual order applies before them and
    // returns at 8.
    const std::vector<std::pair<int, Order>> table = {
        {0, {GladionNS::TAVO, GladionNS::BRANT, GladionNS::NESSA, GladionNS::IRU, GladionNS::PEMO}},
        {3, {GladionNS::TAVO, GladionNS::BRANT, GladionNS::NESSA, GladionNS::IRU, GladionNS::PEMO}},
        {4, {GladionNS::BRANT, GladionNS::TAVO, GladionNS::NESSA, GladionNS::IRU, GladionNS::PEMO}},
        {5, {GladionNS::NESSA, GladionNS::BRANT, GladionNS::TAVO, GladionNS::IRU, GladionNS::PEMO}},
        {6, {GladionNS::IRU, GladionNS::NESSA, GladionNS::TAVO, GladionNS::BRANT, GladionNS::PEMO}},
        {7, {GladionNS::PEMO, GladionNS::BRANT, GladionNS::IRU, GladionNS::NESSA, GladionNS::TAVO}},
        {8, {GladionNS::TAVO, GladionNS::BRANT, GladionNS::NESSA, GladionNS::IRU, GladionNS::PEMO}},
    };
    for (const auto& row : table) {
        setStat(StatTypeNS::PRESTIGE_COUNT, row.first);
        EXPECT_EQ(row.second, VyrBalancingManager::getGladionUnlockOrder()) << row.first;
    }
    // Maps each unlocking stage to a position in the order above, so the stages stay the same
    // whichever hero stands there.
    const std::map<int, int> stages = {{1, 1}, {5, 2}, {12, 3}, {20, 4}, {30, 5}};
    EXPECT_EQ(stages, VyrBalancingManager::getGladionUnlockStages());
}

TEST_F(Balance, SmallPricesAndFactors) {
    EXPECT_FLOAT_EQ(0.2f, VyrBalancingManager::getMurkhulMultiplier(1));
    EXPECT_FLOAT_EQ(0.5f, VyrBalancingManager::getMurkhulMultiplier(2));
    EXPECT_FLOAT_EQ(1.0f, VyrBalancingManager::getMurkhulMultiplier(3));
    // Numbers past the third get a factor of 0.
    EXPECT_FLOAT_EQ(0.0f, VyrBalancingManager::getMurkhulMultiplier(4));
    // Three days and twelve hours, in seconds.
    EXPECT_EQ(259200, VyrBalancingManager::getMaxTimeAway(true));
    EXPECT_EQ(43200, VyrBalancingManager::getMaxTimeAway(false));

    const int initial = VyrAbilityManager::sharedManager()->getInitialCost(AbilityNS::EARTH_UPPERCUT);
    // Level 0 costs the same as level 1; doubling starts with level 2.
    EXPECT_EQ(initial, VyrBalancingManager::getCostOfUpgradeByAbility(AbilityNS::EARTH_UPPERCUT, 0));
    EXPECT_EQ(initial, VyrBalancingManager::getCostOfUpgradeByAbility(AbilityNS::EARTH_UPPERCUT, 1));
    EXPECT_EQ(2 * initial, VyrBalancingManager::getCostOfUpgradeByAbility(AbilityNS::EARTH_UPPERCUT, 2));
    EXPECT_EQ(4 * initial, VyrBalancingManager::getCostOfUpgradeByAbility(AbilityNS::EARTH_UPPERCUT, 3));
    // Doubling 199 times would overflow an int, so the price has to be held at a positive value.
    EXPECT_GT(VyrBalancingManager::getCostOfUpgradeByAbility(AbilityNS::EARTH_UPPERCUT, 200), 0);

    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    // Supplies the crate's price of 250, which the offer below must take over instead of using one
    // of its own.
    crates->parseBalancing(",_version,1\n+massive\ndrops,1\nitems,3*\nweights,1\nquantities,1\ncost,250\ntime,1\nchecked_by_tech,TRUE\n");
    // Offer 1 is a crate and grants no credits; offer 5 is a skip of 86400 seconds, one day, and
    // names no crate. An unknown offer comes back with type 0.
    HardCurrencyPurchaseInfo massive = balance()->getHardCurrencyPurchaseInfoFromType(1);
    EXPECT_EQ(250, massive.price);
    EXPECT_EQ(9, massive.crateType);
    EXPECT_EQ("0", massive.credits);
    setStage(1);
    setHeroLevel(1, 1);
    HardCurrencyPurchaseInfo skip = balance()->getHardCurrencyPurchaseInfoFromType(5);
    EXPECT_EQ(80, skip.price);
    EXPECT_EQ(0, skip.crateType);
    EXPECT_EQ(balance()->getCreditsForTimeSkip(86400, false).credits, skip.credits);
    HardCurrencyPurchaseInfo unknown = balance()->getHardCurrencyPurchaseInfoFromType(9);
    EXPECT_EQ(0, unknown.type);
    EXPECT_EQ("", unknown.credits);
}

TEST_F(Balance, DroneCreditsRepeatForTheSameCount) {
    setStage(1);
    setStat(StatTypeNS::DRONES_ATTEMPTED, 0);
    const double first = balance()->getCreditsForDrone()->getApproximateValue() / 1000.0;
    EXPECT_GE(first, 250.0);
    EXPECT_LE(first, 260.0);
    EXPECT_DOUBLE_EQ(first, balance()->getCreditsForDrone()->getApproximateValue() / 1000.0);
    setStat(StatTypeNS::DRONES_ATTEMPTED, 128);
    const double again = balance()->getCreditsForDrone()->getApproximateValue() / 1000.0;
    EXPECT_GE(again, 25.0);
    // Both results come from the same fraction f, as 250 + 10f for the first drone and 25 + 5f
    // later; solving each for f must agree, which shows that the table repeats after 128 drones.
    EXPECT_LE(again, 30.0);
    // Both read entry 0 of the player's table.
    EXPECT_NEAR((first - 250.0) / 10.0, (again - 25.0) / 5.0, 1e-4);
}

// Answers for the island: a half more damage for the first hero alone, and nine items owned.
float islandRatio(int hero) { return hero == GladionNS::TAVO ? 1.5f : 1.0f; }
int islandItems() { return 9; }

TEST_F(Balance, TheIslandRaisesHeroDamageAndThinsCropCredits) {
    setStage(1);
    setHeroLevel(1, 1);
    setStat(StatTypeNS::PRESTIGE_COUNT, 8);
    // At prestige count 8 a crop pays 50 times the plain credits without island items; with nine
    // items it pays 5 times.
    EXPECT_NEAR(1000.0 * 50.0, balance()->getCreditsForCrop()->getApproximateValue(), 1e-3);
    VyrBalancingManager::IslandQueries island;
    island.finalRatioByGladion = &islandRatio;
    island.itemsOwnedCount = &islandItems;
    VyrBalancingManager::setIslandQueries(island);
    EXPECT_FLOAT_EQ(1.5f, balance()->getSunmereMultiplier(GladionNS::TAVO));
    EXPECT_FLOAT_EQ(1.0f, balance()->getSunmereMultiplier(GladionNS::BRANT));
    // The island ratio applies to idle damage as well: 75 * 1.5 = 112.5.
    EXPECT_NEAR(112.5, balance()->getActiveIdleDamage(GladionNS::TAVO)->getApproximateValue(), 1e-4);
    EXPECT_NEAR(1000.0 * 5.0, balance()->getCreditsForCrop()->getApproximateValue(), 1e-3);
    // The first power of the first hero deals the hero's damage times its own factor.
    VyrAbilityManager::sharedManager()->parseAbilities("{\"abilities\":{\"EarthUppercut\":{\"element\":\"Earth\",\"stars\":2}}}");
    ASSERT_EQ(GladionNS::TAVO, VyrAbilityManager::sharedManager()->getGladion(AbilityNS::EARTH_UPPERCUT));
    const float factor = VyrAbilityManager::sharedManager()->getDamageMultiplierByAbility(AbilityNS::EARTH_UPPERCUT);
    EXPECT_NEAR(112.5 * factor, balance()->getActiveAbilityDamage(AbilityNS::EARTH_UPPERCUT)->getApproximateValue(), 1e-3);
    // The queries are static and the fixture does not reset them, so they are cleared here to keep
    // later tests free of the island. The last check also needs them gone: at count 7 a crop pays
    // the plain credits.
    VyrBalancingManager::setIslandQueries(VyrBalancingManager::IslandQueries());
    setStat(StatTypeNS::PRESTIGE_COUNT, 7);
    EXPECT_NEAR(1000.0, balance()->getCreditsForCrop()->getApproximateValue(), 1e-3);
}

}  // namespace
