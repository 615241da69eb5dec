/*
 * Checks the hero registry and the damage rate by comparing returned values with fixed numbers.
 * The hero cases run on RulesFixture, where registry, user and statistics managers work on shared
 * state, so a level set through one is read back through another. Attack intervals depend on which
 * heroes are unlocked and on the index given to each name; the cases change both step by step, so
 * the order of their lines matters. The runner case fills a static table and empties it again at
 * its end. The damage rate case needs no fixture and works on a local object.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Node.h"
#include "state/VyrDPSManager.h"
#include "tests/state/RulesTestSupport.h"

namespace {

class Heroes : public RulesFixture {
protected:
    // Level 1 is enough to unlock a hero. Calls add up within a test, so heroes from an earlier
    // call stay unlocked.
    void unlock(std::initializer_list<int> list) {
        for (int hero : list) setHeroLevel(hero, 1);
    }
    float rate(int hero) { return heroes()->getRateForGladion(static_cast<GladionNS::Gladion>(hero)); }
};

TEST_F(Heroes, IdsNamesAndElementsMatchOneAnother) {
    VyrCharacterManager* registry = heroes();
    EXPECT_EQ(GladionNS::NESSA, registry->getGladionFromInternalName("nessa"));
    // Lookups by internal name are case-sensitive: "Nessa" finds no hero here, and "fire" further
    // down gives -1 where "Fire" is found.
    EXPECT_EQ(GladionNS::NONE, registry->getGladionFromInternalName("Nessa"));
    EXPECT_EQ("pemo", registry->getGladionInternalName(GladionNS::PEMO));
    EXPECT_EQ("unknown", registry->getGladionInternalName(GladionNS::NONE));
    EXPECT_EQ("Water", registry->getElementInternalName(ElementNS::WATER));
    EXPECT_EQ("Unknown", registry->getElementName(static_cast<ElementNS::Element>(6)));
    EXPECT_EQ(ElementNS::FIRE, registry->getElementByInternalName("Fire"));
    EXPECT_EQ(-1, registry->getElementByInternalName("fire"));
    EXPECT_EQ(GladionNS::IRU, registry->getGladionTypeByElement(4));
    EXPECT_EQ(GladionNS::NONE, registry->getGladionTypeByElement(0));
    EXPECT_EQ(-1, registry->getElementTypeByGladion(GladionNS::NONE));
    EXPECT_EQ("gladionNames.0002", registry->getName(GladionNS::BRANT).key);
    EXPECT_EQ("Brant", registry->getName(GladionNS::BRANT).englishDefault);
    EXPECT_EQ("unknown", registry->getName(static_cast<GladionNS::Gladion>(9)).englishDefault);
    EXPECT_EQ(0x0000FF96u, VyrCharacterManager::getTextColorForElement(1));
    EXPECT_EQ(0x000080FFu, VyrCharacterManager::getBarColorForElement(5));
    EXPECT_EQ(0x00FFFFFFu, VyrCharacterManager::getBarColorForElement(0));
}

TEST_F(Heroes, LevelsCountAndRecordTheirStatistics) {
    EXPECT_EQ(1, heroes()->getLevelForGladion(GladionNS::NONE));
    EXPECT_FALSE(heroes()->isGladionHidden(GladionNS::NONE));
    EXPECT_TRUE(heroes()->isGladionHidden(GladionNS::TAVO));
    // With true, a hidden hero counts as level 1, so five hidden heroes make 5; with false they
    // add nothing.
    EXPECT_EQ(5, heroes()->getGladionsTotalLevel(true));
    EXPECT_EQ(0, heroes()->getGladionsTotalLevel(false));
    heroes()->setLevelForGladion(GladionNS::BRANT, 7);
    EXPECT_EQ(7, stats()->getLongValueForStat(StatTypeNS::BRANT_HIGHEST_LEVEL));
    EXPECT_EQ(7, stats()->getLongValueForStat(StatTypeNS::BRANT_CURRENT_LEVEL));
    heroes()->setLevelForGladion(GladionNS::BRANT, 3);
    // The highest level must survive a drop from 7 to 3, while the current level follows it down.
    EXPECT_EQ(7, stats()->getLongValueForStat(StatTypeNS::BRANT_HIGHEST_LEVEL));
    EXPECT_EQ(3, stats()->getLongValueForStat(StatTypeNS::BRANT_CURRENT_LEVEL));
    EXPECT_EQ(1, heroes()->getGladionCount());
    // Brant's 3 plus 1 for each of the four heroes still hidden makes 7.
    EXPECT_EQ(7, heroes()->getGladionsTotalLevel(true));
    heroes()->reset();
    EXPECT_EQ(0, heroes()->getGladionCount());
    // The registry reads the saved levels again.
    user()->setLevelForGladion(3, 4);
    heroes()->init();
    EXPECT_EQ(4, heroes()->getLevelForGladion(GladionNS::NESSA));
}

TEST_F(Heroes, AttackIntervalsSpreadOverTheUnlockedHeroes) {
    EXPECT_FLOAT_EQ(9.0f, rate(1));
    unlock({1});
    for (int hero = 1; hero <= 5; ++hero) EXPECT_FLOAT_EQ(2.5f, rate(hero)) << hero;
    heroes()->setAttackRateIndexByInternalName("tavo", "1");
    // The leading digit is what counts: "2x" ranks Brant second, as the 5.0 between Tavo's 4.0 and
    // Nessa's 6.5 shows below. The name "nobody" belongs to no hero and leaves the ranking as it
    // is.
    heroes()->setAttackRateIndexByInternalName("brant", "2x");
    heroes()->setAttackRateIndexByInternalName("nessa", "3");
    heroes()->setAttackRateIndexByInternalName("nobody", "4");
    unlock({3});
    EXPECT_FLOAT_EQ(4.0f, rate(1));
    EXPECT_FLOAT_EQ(5.0f, rate(3));
    // Brant is still locked and gets the first interval of the current set, just as the locked
    // heroes got 2.5 when Tavo alone was unlocked.
    EXPECT_FLOAT_EQ(4.0f, rate(2));
    heroes()->setAttackRateIndexByInternalName("iru", "4");
    unlock({2, 4});
    EXPECT_FLOAT_EQ(4.0f, rate(1));
    EXPECT_FLOAT_EQ(5.0f, rate(2));
    EXPECT_FLOAT_EQ(6.5f, rate(3));
    EXPECT_FLOAT_EQ(9.0f, rate(4));
    heroes()->setAttackRateIndexByInternalName("pemo", "5");
    unlock({5});
    EXPECT_FLOAT_EQ(2.5f, rate(1));
    EXPECT_FLOAT_EQ(9.0f, rate(5));
}

// Tavo and Brant share index 3, so they take up one place between them: Nessa's lower index comes
// first with 4.0, and both others answer 5.0 instead of spreading on to a third interval.
TEST_F(Heroes, TwoHeroesWithOneIndexRankOnlyTheLaterOne) {
    heroes()->setAttackRateIndexByInternalName("tavo", "3");
    heroes()->setAttackRateIndexByInternalName("brant", "3");
    heroes()->setAttackRateIndexByInternalName("nessa", "1");
    unlock({1, 2, 3});
    EXPECT_FLOAT_EQ(4.0f, rate(3));
    EXPECT_FLOAT_EQ(5.0f, rate(2));
    EXPECT_FLOAT_EQ(5.0f, rate(1));
}

TEST_F(Heroes, SpeedRatiosSpanTheRatesAndAreFullWhenAllAreEqual) {
    // With equal rates there is no span to divide by, so speed is defined as full. Power is the
    // complement of speed in each case here: 1 and 0, then 0 and 1.
    EXPECT_FLOAT_EQ(1.0f, heroes()->getSpeedRatioForGladion(GladionNS::TAVO));
    EXPECT_FLOAT_EQ(0.0f, heroes()->getPowerRatioForGladion(GladionNS::TAVO));
    heroes()->setAttackRateIndexByInternalName("tavo", "1");
    EXPECT_FLOAT_EQ(1.0f, heroes()->getSpeedRatioForGladion(GladionNS::TAVO));
    EXPECT_FLOAT_EQ(0.0f, heroes()->getSpeedRatioForGladion(GladionNS::PEMO));
    EXPECT_FLOAT_EQ(1.0f, heroes()->getPowerRatioForGladion(GladionNS::PEMO));
}

TEST_F(Heroes, LocationsHaveTheirRunnerKinds) {
    const int kinds[][2] = {{1, 1}, {2, 6}, {3, 2}, {4, 3}, {5, 4}, {6, 1}, {7, 5},
                            {8, 7}, {9, 3}, {10, 1}, {11, 1}, {12, 2}, {13, 4}, {99, 0}, {0, 0}};
    for (const auto& row : kinds) {
        EXPECT_EQ(row[1], heroes()->getCharacterByLocation(static_cast<LocationNS::Location>(row[0]))) << row[0];
    }
    // The location has a runner kind, but no factory is registered for it, so the result is null.
    EXPECT_EQ(nullptr, heroes()->create(LocationNS::LOW_GRASS, GladionNS::TAVO, engine::Point(1, 2)));
}

GladionNS::Gladion g_preparedHero = GladionNS::NONE;
bool prepareRunner(engine::Node* runner, GladionNS::Gladion hero, const engine::Point& position) {
    g_preparedHero = hero;
    runner->setPosition(position);
    // Refusing one hero lets the test see what create does when the preparation step fails: it
    // returns null.
    return hero != GladionNS::PEMO;
}

TEST_F(Heroes, RegisteredRunnersAreMadeAndInitialisedForTheirLocation) {
    // Both falling locations used below lead to this one registered kind.
    VyrCharacterManager::registerCharacter(CharacterNS::FALLING, VyrCharacterManager::RunnerKind{&VyrCharacterManager::createCharacterObject<engine::Node>, &prepareRunner});
    engine::Node* runner = heroes()->create(LocationNS::FALLING_SEWER, GladionNS::NESSA, engine::Point(10, 20));
    ASSERT_NE(nullptr, runner);
    EXPECT_EQ(GladionNS::NESSA, g_preparedHero);
    EXPECT_FLOAT_EQ(20.0f, runner->position().y);
    EXPECT_EQ(nullptr, heroes()->create(LocationNS::FALLING_HOLE, GladionNS::PEMO, engine::Point()));
    // This path makes the runner without calling the preparation step, so no hero is needed. The
    // test releases the node itself.
    engine::Node* bare = heroes()->createByLocation(LocationNS::FALLING_HOLE);
    ASSERT_NE(nullptr, bare);
    bare->release();
    EXPECT_EQ(nullptr, heroes()->createByCharacter(CharacterNS::STANDING));
    // The table is static and outlives the test, so an empty kind is put back for the tests that
    // follow.
    VyrCharacterManager::registerCharacter(CharacterNS::FALLING, VyrCharacterManager::RunnerKind{});
}

TEST(DamageRate, RisesByTenthsToTwoAndDecaysToOne) {
    VyrDPSManager rate;
    rate.init();
    // Fifteen steps of 0.1 would reach 2.5 from the start value 1.0; the cap holds the rate at
    // 2.0.
    for (int i = 0; i < 15; ++i) rate.incrementDPSRate();
    EXPECT_FLOAT_EQ(2.0f, rate.getDPSRate());
    rate.init();
    for (int i = 0; i < 5; ++i) rate.incrementDPSRate();
    EXPECT_NEAR(1.5f, rate.getDPSRate(), 1e-6);
    rate.reduceDPSRate();
    EXPECT_NEAR(1.485f, rate.getDPSRate(), 1e-6);
    for (int i = 0; i < 2000; ++i) rate.reduceDPSRate();
    EXPECT_FLOAT_EQ(1.0f, rate.getDPSRate());
    rate.incrementDPSRate();
    for (int i = 0; i < 9; ++i) rate.reduceDPSRate();
    // Each reduction multiplies by 0.99. Nine of them take 1.1 to about 1.0049, still above the
    // floor; the tenth would give about 0.9949 and is held at exactly 1.0.
    EXPECT_NEAR(1.1f * std::pow(0.99f, 9.0f), rate.getDPSRate(), 1e-5);
    rate.reduceDPSRate();
    EXPECT_FLOAT_EQ(1.0f, rate.getDPSRate());
    EXPECT_FLOAT_EQ(1.0f, rate.getDPSRate());
}

}  // namespace
