/*
 * Exercises a weighted random picker through its public calls: weights go in by id, and draws come
 * out in proportion to them. Each test builds its own machine, but the draws follow the
 * process-wide std::rand state, so tests that measure or compare draws seed it first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "foundation/KFrequencyMachine.h"
#include "foundation/NumberUtil.h"

namespace {

// The machine holds three 1024-entry tables: keep it off the stack.
std::unique_ptr<KFrequencyMachine> makeMachine() {
    auto machine = std::make_unique<KFrequencyMachine>();
    machine->init();
    return machine;
}

TEST(KFrequencyMachineDraws, FollowTheWeights) {
    auto machine = makeMachine();
    machine->setFrequencyValue(3, 1);
    machine->setFrequencyValue(7, 3);
    std::srand(12345);
    std::vector<int> counts(KFrequencyMachine::SIZE, 0);
    const int draws = 40000;
    for (int i = 0; i < draws; ++i) ++counts[static_cast<std::size_t>(machine->getRandomIndex())];
    // Equality shows that no id without a weight was ever drawn.
    EXPECT_EQ(counts[3] + counts[7], draws);
    // Weights 1 and 3 total 4, so id 3 is due 1/4 of the draws; 0.015 allows 600 of the 40000
    // either way.
    EXPECT_NEAR(counts[3] / static_cast<double>(draws), 0.25, 0.015);
    EXPECT_EQ(machine->getLowestEnabledId(), 3);
    EXPECT_EQ(machine->getHighestEnabledId(), 7);
    EXPECT_EQ(machine->getTotal(), 4);
}

TEST(KFrequencyMachineDraws, SpreadOverManyIdsInProportion) {
    auto machine = makeMachine();
    // 0 and 1023 are the two ends of the table, so an off-by-one in the search for a draw would
    // show here.
    const int ids[] = {0, 10, 500, 1023};
    // The weights add up to 100, which lets the check below use weight / 100.0 as the expected
    // share: 30 becomes 0.30.
    const int weights[] = {10, 20, 30, 40};
    for (int i = 0; i < 4; ++i) machine->setFrequencyValue(ids[i], weights[i]);
    std::srand(99);
    std::vector<int> counts(KFrequencyMachine::SIZE, 0);
    const int draws = 100000;
    for (int i = 0; i < draws; ++i) ++counts[static_cast<std::size_t>(machine->getRandomIndex())];
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(counts[static_cast<std::size_t>(ids[i])] / static_cast<double>(draws), weights[i] / 100.0, 0.01)
            << ids[i];
    }
}

TEST(KFrequencyMachineDraws, RepeatForTheSameSeed) {
    auto machine = makeMachine();
    for (int id = 0; id < 20; ++id) machine->setFrequencyValue(id * 3, id + 1);
    std::srand(2024);
    std::vector<int> first;
    for (int i = 0; i < 200; ++i) first.push_back(machine->getRandomIndex());
    // The weights stay untouched between the two runs, so a difference could only come from state
    // kept outside std::rand.
    std::srand(2024);
    std::vector<int> second;
    for (int i = 0; i < 200; ++i) second.push_back(machine->getRandomIndex());
    EXPECT_EQ(first, second);
}

TEST(KFrequencyMachineDraws, WithoutCandidatesGiveZero) {
    auto machine = makeMachine();
    // 0 is also a valid id, so a caller can't tell "nothing to draw" from a real draw of id 0.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(machine->getRandomIndex(), 0);
    machine->setFrequencyValue(5, 0);
    EXPECT_EQ(machine->getRandomIndex(), 0);
}

TEST(KFrequencyMachineWeights, IgnoreIdsOutOfRange) {
    auto machine = makeMachine();
    machine->setFrequencyValue(1024, 5);
    machine->setFrequencyValue(-1, 5);
    EXPECT_EQ(machine->getFrequencyValue(2000), 0);
    EXPECT_EQ(machine->getFrequencyValue(-1), 0);
    EXPECT_FALSE(machine->enabled(1024));
    // The total is read after a rebuild, so a stray write from either call above would be counted
    // in it.
    machine->rebuildCache();
    EXPECT_EQ(machine->getTotal(), 0);
}

TEST(KFrequencyMachineWeights, MarkTheCacheDirtyOnlyOnChange) {
    auto machine = makeMachine();
    machine->setFrequencyValue(2, 4);
    machine->rebuildCache();
    EXPECT_FALSE(machine->isDirty());
    // Writing the value already stored keeps the cache valid; only the step from 4 to 5 below
    // invalidates it.
    machine->setFrequencyValue(2, 4);
    EXPECT_FALSE(machine->isDirty());
    machine->setFrequencyValue(2, 5);
    EXPECT_TRUE(machine->isDirty());
    EXPECT_TRUE(machine->enabled(2));
    EXPECT_FALSE(machine->enabled(3));
}

TEST(KFrequencyMachineThemes, SwitchingThemesClearsWeights) {
    auto machine = makeMachine();
    EXPECT_FALSE(machine->setCurrentTheme(0));
    machine->setFrequencyValue(9, 3);
    // The result says that the theme number changed, not that weights were loaded for it.
    EXPECT_TRUE(machine->setCurrentTheme(5));
    EXPECT_EQ(machine->getFrequencyValue(9), 3);  // theme 5 is unknown: nothing changes
    EXPECT_TRUE(machine->setCurrentTheme(0));
    EXPECT_EQ(machine->getFrequencyValue(9), 0);
    EXPECT_EQ(machine->getRandomIndex(), 0);
    EXPECT_EQ(machine->getCurrentTheme(), 0);
}

TEST(KFrequencyMachineNames, AreLookedUpById) {
    auto machine = makeMachine();
    machine->setNameMap({{1, "wooden"}, {2, "steel"}});
    EXPECT_EQ(machine->getNameById(2), "steel");
    EXPECT_EQ(machine->getNameById(3), "");
    machine->setFrequencyValue(1, 1);
    machine->debugCache();
    // Setting the weight made the cache stale, so debugCache() has to rebuild it before it
    // returns.
    EXPECT_FALSE(machine->isDirty());
    machine->debugMachine();
    EXPECT_EQ(machine->getFrequencyValue(1), 1);
}

TEST(KFrequencyMachineSeed, ReseedsFromTheClock) {
    NumberUtil::setFixedTime(1700000000);
    KFrequencyMachine::reseed();
    int first = std::rand();
    KFrequencyMachine::reseed();
    EXPECT_EQ(std::rand(), first);
    // 1700000000 is a multiple of 64: the one draw discarded even then.
    std::srand(1700000000 % 4096);
    (void)std::rand();
    // 1700000000 % 4096 is 256; the second value of that seed's sequence is the first one left
    // after reseed().
    EXPECT_EQ(std::rand(), first);
    // The fixed time is shared by the process and would otherwise leak into later tests.
    NumberUtil::useRealTime();
}

}  // namespace
