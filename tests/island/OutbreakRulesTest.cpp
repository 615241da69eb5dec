/*
 * Checks the two halves of the outbreak rules: turning a score into a fill of the personal bar,
 * and turning a reward string with a rank into a CrateReward and a crate type. The cases lean on
 * odd input, such as repeated milestones, unknown reward names and values too big for an int.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "foundation/BigNumber.h"
#include "island/OutbreakRules.h"
#include "state/VyrCrateManager.h"
#include "tests/state/RulesTestSupport.h"

namespace {

class OutbreakRulesTest : public RulesFixture {};

TEST_F(OutbreakRulesTest, personalBarFollowsTheMarksBetweenMilestones) {
    const std::vector<int> milestones{100, 200, 300, 400, 5000};
    const struct {
        // Each stretch between milestones has its own share of the bar: 250 lies midway between
        // 200 (0.38) and 300 (0.62), so it fills 0.5.
        int score;
        float fraction;
    } cases[] = {{0, 0.0f}, {50, 0.065f}, {100, 0.13f}, {250, 0.5f}, {4999, 0.99997f}, {5000, 1.0f}, {9000, 1.0f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(OutbreakRules::getPersonalFraction(c.score, milestones), c.fraction, 1e-4) << c.score;
    }
}

TEST_F(OutbreakRulesTest, flatOrExtraMilestonesNeverDivideByZero) {
    EXPECT_NEAR(OutbreakRules::getPersonalFraction(100, {100, 100, 300}), 0.13f, 1e-6);
    // 100 is past both milestones at 50, so counting starts from the second mark, 0.38, and adds a
    // fifth of the next 0.24, giving 0.428.
    EXPECT_NEAR(OutbreakRules::getPersonalFraction(100, {50, 50, 300}), 0.38f + (50.0f / 250.0f) * 0.24f, 1e-5);
    // Reaching the fifth milestone fills the bar, though 7000 is short of the last entry.
    EXPECT_FLOAT_EQ(OutbreakRules::getPersonalFraction(7000, {1, 2, 3, 4, 5, 6000, 8000}), 1.0f);
    EXPECT_FLOAT_EQ(OutbreakRules::getPersonalFraction(0, {}), 1.0f);
}

TEST_F(OutbreakRulesTest, rewardPartsScaleWithRank) {
    int crate = 0;
    const CrateReward credits = OutbreakRules::parseReward("planetoids:2B", 3, &crate);
    // With no crate part the out parameter becomes -1, overwriting the 0 it came in with.
    EXPECT_EQ(crate, -1);
    BigNumber* expected = BigNumber::createWithString("6B");
    EXPECT_EQ(credits.credits, expected->toString());

    const CrateReward prestige = OutbreakRules::parseReward("prestige:7", 4, &crate);
    // Seven times rank 4 is 28, yet 30 is expected: prestige is not a plain product.
    EXPECT_EQ(prestige.prestige, 30);

    // Diamonds ignore the rank, staying 5 at rank 2; parts with no value, no name or an unknown
    // name are skipped without spoiling the others.
    const CrateReward mixed = OutbreakRules::parseReward("crate:steel,diamonds:5,junk,:3,mystery:9", 2, &crate);
    EXPECT_EQ(crate, static_cast<int>(VyrCrateManager::sharedManager()->getTypeByInternalName("steel")));
    EXPECT_EQ(mixed.diamonds, 5);
    EXPECT_EQ(mixed.prestige, 0);
    EXPECT_TRUE(mixed.credits.empty());
}

TEST_F(OutbreakRulesTest, partsOfOneKindAddUp) {
    int crate = 0;
    const CrateReward twice = OutbreakRules::parseReward("diamonds:5,diamonds:7,prestige:5,prestige:5,planetoids:1K,planetoids:2K", 1, &crate);
    EXPECT_EQ(twice.diamonds, 12);
    EXPECT_EQ(twice.prestige, 10);
    EXPECT_EQ(twice.credits, BigNumber::createWithString("3K")->toString());
}

TEST_F(OutbreakRulesTest, nonPositiveAndHugeValuesStayInRange) {
    int crate = 0;
    const CrateReward none = OutbreakRules::parseReward("diamonds:0,prestige:-4,planetoids:0,diamonds:x", 3, &crate);
    EXPECT_EQ(none.diamonds, 0);
    EXPECT_EQ(none.prestige, 0);
    // A zero amount of credits leaves the string empty instead of writing a zero.
    EXPECT_TRUE(none.credits.empty());
    const CrateReward huge = OutbreakRules::parseReward("prestige:99999999999,diamonds:99999999999", 50, &crate);
    EXPECT_EQ(huge.prestige, INT_MAX);
    EXPECT_EQ(huge.diamonds, INT_MAX);
}

}  // namespace
