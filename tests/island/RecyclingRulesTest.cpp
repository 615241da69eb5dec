/*
 * Checks the recycling bar, its readout and the bank's threshold as pure functions of the carbon
 * count, then runs recycleOne against the fixture's player to see junk, carbon, credits and the
 * recycling count move together.
 */
#include <gtest/gtest.h>

#include "island/RecyclingRules.h"
#include "state/KUserManager.h"
#include "tests/state/RulesTestSupport.h"

namespace {

class RecyclingRulesTest : public RulesFixture {};

TEST_F(RecyclingRulesTest, barAndReadoutWithinEachTen) {
    // The bar starts at 0.02 and gains 0.098 a piece, so 24 carbon fills 0.02 + 4 × 0.098 = 0.412.
    // A multiple of ten is a level and shows a blank readout, except 5000, which is full.
    const struct {
        int carbon;
        float fill;
        const char* readout;
        bool level;
    } cases[] = {{20, 0.02f, " ", true},           {24, 0.412f, "4/10", false},         {4999, 0.902f, "9/10", false},
                 {5000, 1.0f, "REACHED MAX!", false}, {0, 0.02f, " ", true}, {2509, 0.902f, "9/10", false}};
    for (const auto& c : cases) {
        EXPECT_NEAR(RecyclingRules::getBarFill(c.carbon), c.fill, 1e-5) << c.carbon;
        EXPECT_EQ(RecyclingRules::getReadout(c.carbon), c.readout) << c.carbon;
        EXPECT_EQ(RecyclingRules::isLevel(c.carbon), c.level) << c.carbon;
    }
    EXPECT_FALSE(RecyclingRules::canOpenBank(2499));
    EXPECT_TRUE(RecyclingRules::canOpenBank(2500));
}

TEST_F(RecyclingRulesTest, aRecycledPieceTurnsJunkIntoCarbonAndCredits) {
    BigNumber* before = BigNumber::create(user()->getTotalCredits());
    const int junk = user()->getJunkCount();
    // The return value is the junk count before the piece is taken, so it is one more than what
    // remains.
    EXPECT_EQ(RecyclingRules::recycleOne(), junk);
    EXPECT_EQ(user()->getJunkCount(), junk - 1);
    EXPECT_EQ(user()->getCarbonCount(), 1);
    EXPECT_EQ(user()->getAchievementKeyThingsRecycled(), 1);
    EXPECT_TRUE(user()->getTotalCredits()->isGreaterThan(before));
}

TEST_F(RecyclingRulesTest, junkNeverGoesBelowZeroNorCarbonAboveTheBank) {
    KUserManager::sharedManager()->setIntValueForKey(0, "junk", true);
    KUserManager::sharedManager()->setIntValueForKey(RecyclingRules::CARBON_MAX, "carbon");
    EXPECT_EQ(RecyclingRules::recycleOne(), 0);
    EXPECT_EQ(user()->getJunkCount(), 0);
    EXPECT_EQ(user()->getCarbonCount(), RecyclingRules::CARBON_MAX);
}

}  // namespace
