/*
 * Checks the running totals of credits earned, credits spent and enemies defeated. They are static
 * and belong to the process, so the fixture clears them before each test: init() renews the two
 * credit totals and the kill count is set by hand. The tests then add amounts through the static
 * methods and compare the totals by value.
 */
#include "shell/DebugStats.h"

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "foundation/BigNumber.h"

namespace {

class DebugStatsTest : public ::testing::Test {
protected:
    // The totals are the process's: each test starts them again as a new start of the app would.
    void SetUp() override {
        DebugStats::sharedStats()->init();
        DebugStats::ENEMIES_KILLED = 0;
    }
};

TEST_F(DebugStatsTest, TheStatsExistOnceAndStartFromZero) {
    EXPECT_EQ(DebugStats::sharedStats(), DebugStats::sharedStats());
    ASSERT_TRUE(DebugStats::CREDITS_EARNED);
    ASSERT_TRUE(DebugStats::CREDITS_SPENT);
    // Two separate objects: a shared one would mix earnings with spending.
    EXPECT_NE(DebugStats::CREDITS_EARNED.get(), DebugStats::CREDITS_SPENT.get());
    EXPECT_TRUE(DebugStats::CREDITS_EARNED->isEqualToZero());
    EXPECT_TRUE(DebugStats::CREDITS_SPENT->isEqualToZero());
    EXPECT_EQ(0, DebugStats::ENEMIES_KILLED);
}

TEST_F(DebugStatsTest, EarnedAndSpentCreditsAddUpSeparately) {
    BigNumber* reward = BigNumber::create("1.5K");
    DebugStats::addCreditsEarned(reward);
    DebugStats::addCreditsEarned(reward);
    DebugStats::addCreditsSpent(BigNumber::create("2M"));
    // A null amount is accepted and adds nothing, so the totals below stay at 1.5K + 1.5K = 3K and
    // 2M.
    DebugStats::addCreditsEarned(nullptr);
    DebugStats::addCreditsSpent(nullptr);
    EXPECT_TRUE(DebugStats::CREDITS_EARNED->isEqualToBigNumber(BigNumber::create("3K")));
    EXPECT_TRUE(DebugStats::CREDITS_SPENT->isEqualToBigNumber(BigNumber::create("2M")));
    // The amount handed in is counted, not kept or changed.
    EXPECT_TRUE(reward->isEqualToBigNumber(BigNumber::create("1.5K")));
}

TEST_F(DebugStatsTest, TheTotalsOutliveTheFrameThatMadeThem) {
    DebugStats::addCreditsEarned(BigNumber::create("7"));
    // Draining the pool releases temporary objects as the end of a frame does; a total that was
    // merely autoreleased would be gone here.
    engine::AutoreleasePool::shared().drain();
    EXPECT_TRUE(DebugStats::CREDITS_EARNED->isEqualToBigNumber(BigNumber::create("7")));
}

TEST_F(DebugStatsTest, EachDefeatedEnemyCountsOnce) {
    for (int i = 0; i < 3; ++i) DebugStats::addEnemyKilled();
    EXPECT_EQ(3, DebugStats::ENEMIES_KILLED);
}

}  // namespace
