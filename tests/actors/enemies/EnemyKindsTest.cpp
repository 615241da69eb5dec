/*
 * Walks the enemy catalogue and compares what the enemy manager makes for a kind number with the
 * tables kept here. The catalogue loops register a stub clip under the name built from the entry,
 * create the enemy through createByType, then check its life cycle, weakness or look flags. The
 * clip has to be registered first, because the enemy already holds it when createByType returns.
 * The stage sequence is tried in a child process, since what matters there is how the process
 * ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "actors/enemies/EnemyKinds.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "tests/actors/ActorTestSupport.h"

namespace {

using actortest::Clips;

class EnemyKindsTest : public actortest::ActorFixture {
protected:
    double stat(StatTypeNS::StatType type) { return stats()->getValueForStat(type)->getApproximateValue(); }
};

// The weakness of each kind: its element with the bonus 0.5, none for 0.
int weaknessOf(int kind) {
    // A kind that has no case here, such as 308, is expected to have no weakness, so a new kind
    // with one needs its own case.
    switch (kind) {
        case 101: case 201: case 301: return ElementNS::HEART;
        case 102: case 103: case 107: case 108: case 302: return ElementNS::FIRE;
        case 104: case 202: case 205: case 305: case 306: return ElementNS::WIND;
        case 105: case 106: case 203: case 204: case 303: return ElementNS::WATER;
        case 307: return ElementNS::EARTH;
        default: return ElementNS::NONE;
    }
}

TEST_F(EnemyKindsTest, EveryKindIsMadeByTheCatalogueAndLivesFromSpawningToRemoval) {
    const std::vector<EnemyKinds::Kind>& kinds = EnemyKinds::all();
    // The count is fixed on purpose: adding or dropping a catalogue entry fails here until the
    // number is changed too.
    ASSERT_EQ(kinds.size(), 37u);
    std::set<int> seen;
    for (const EnemyKinds::Kind& entry : kinds) {
        SCOPED_TRACE(entry.internalName);
        EXPECT_TRUE(seen.insert(entry.kind).second) << "one class per kind";
        EXPECT_EQ(VyrEnemyManager::sharedManager()->getInternalNameByEnemy(entry.kind), entry.internalName)
            << "the class loads the clip the catalogue names";
        const std::string clip = std::string("enemy_") + entry.internalName + ".zip";
        // The length of 420 frames is asked for again below, which shows that the enemy loaded
        // this clip and not another.
        clips.add(clip, Clips::enemy(420, {}, "1,angry_start,300,idle_start,320,idle_end"));
        // This counter runs on over the whole loop, so it is compared with its value before the
        // kill. The counter per type can be compared with 1 outright, as each kind dies once.
        const double defeatedBefore = stat(StatTypeNS::ENEMIES_DEFEATED);

        engine::RefPtr<AbstractEnemy> enemy(VyrEnemyManager::sharedManager()->createByType(entry.kind));
        ASSERT_NE(enemy.get(), nullptr);
        EXPECT_EQ(enemy->getType(), entry.kind);
        EXPECT_EQ(enemy->getZipName(), clip);
        ASSERT_NE(enemy->getClip(), nullptr);
        EXPECT_EQ(enemy->getClip()->totalFrames(), 420) << "the kind's own clip is loaded";
        EXPECT_EQ(enemy->getState(), EnemyStateNS::SPAWNING);
        EXPECT_EQ(enemy->getAttackTargetPosition().y, 120.0f);

        // The enemy gets a parent so that its removal by die() can be seen afterwards; the RefPtr
        // keeps it alive for that last look.
        engine::RefPtr<engine::Node> container(engine::Node::create());
        container->addChild(enemy.get());
        // Seventeen updates and then one more pin the change to idle to an exact update, neither
        // earlier nor later.
        actortest::ActorFixture::updates(enemy.get(), 17);
        EXPECT_EQ(enemy->getState(), EnemyStateNS::SPAWNING);
        actortest::ActorFixture::updates(enemy.get(), 1);
        EXPECT_EQ(enemy->getState(), EnemyStateNS::IDLE) << "idle on the 18th update";
        actortest::ActorFixture::updates(enemy.get(), 30);
        EXPECT_EQ(enemy->getState(), EnemyStateNS::IDLE);

        // Twice the full health plus one: an enemy with 50 health takes 101, so nothing can
        // remain.
        BigNumber* lethal = enemy->getMaxHealth()->multiply(2.0f);
        lethal->add(BigNumber::create("1"));
        enemy->doDamage(lethal);
        EXPECT_EQ(enemy->getState(), EnemyStateNS::DYING);
        EXPECT_FALSE(enemy->getRemainingHealth()->isGreaterThanZero());
        actortest::ActorFixture::updates(enemy.get(), 1);
        EXPECT_EQ(enemy->getState(), EnemyStateNS::DEAD) << "dead on the update after the kill";
        EXPECT_EQ(stat(StatTypeNS::ENEMIES_DEFEATED), defeatedBefore + 1);
        EXPECT_EQ(stat(StatTypeNS::member(StatTypeNS::ENEMY_DEFEATED_BY_TYPE, entry.kind)), 1.0);

        enemy->die();
        EXPECT_EQ(enemy->parent(), nullptr);
        // Lets go of this kind's autoreleased objects before the next entry, so they don't pile up
        // over the loop.
        engine::AutoreleasePool::shared().drain();
    }
}

// The game ends with the stage list full: a child process builds one and exits without tidying up.
TEST_F(EnemyKindsTest, AProcessThatBuiltAStageSequenceExitsCleanly) {
    // In this style the child runs the test program afresh up to this test instead of only
    // forking, so threads already started in the parent can't upset it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit still runs the destructors of static objects, so a crash among them ends the child
    // with a signal and fails the test. Code 3 marks a sequence that doesn't hold 8 enemies.
    EXPECT_EXIT(
        {
            setStage(7);
            user()->setCurrentLocation(3);
            VyrEnemyManager::sharedManager()->generateChoreographedEnemySequence();
            // As after any frame: the stage list holds the only reference to its actors.
            engine::AutoreleasePool::shared().drain();
            std::exit(VyrEnemyManager::sharedManager()->getChoreographedEnemyCount() == 8 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(EnemyKindsTest, EachKindIsWeakToItsOwnElementOnly) {
    for (const EnemyKinds::Kind& entry : EnemyKinds::all()) {
        SCOPED_TRACE(entry.internalName);
        clips.add(std::string("enemy_") + entry.internalName + ".zip", Clips::enemy(30));
        engine::RefPtr<AbstractEnemy> enemy(VyrEnemyManager::sharedManager()->createByType(entry.kind));
        ASSERT_NE(enemy.get(), nullptr);
        // Counts through the elements as integers, so it relies on EARTH to HEART being
        // consecutive values.
        for (int element = ElementNS::EARTH; element <= ElementNS::HEART; ++element) {
            const float expected = element == weaknessOf(entry.kind) ? 1.5f : 1.0f;
            EXPECT_FLOAT_EQ(enemy->getDamageMultiplierForElement(element), expected) << "element " << element;
        }
        EXPECT_EQ(enemy->getWeaknessElement(), weaknessOf(entry.kind));
    }
}

TEST_F(EnemyKindsTest, TheLookFlagsFollowTheKind) {
    // Both sets are checked in both directions: a listed kind must report the flag and an unlisted
    // one must not.
    const std::set<int> oneLook = {201, 202, 302, 303, 307, 308, 309, 310, 311, 312, 313, 314,
                                   315, 316, 317, 318, 319, 320, 321, 322, 323, 324};
    const std::set<int> noLight = {201, 202, 321, 322, 324};
    for (const EnemyKinds::Kind& entry : EnemyKinds::all()) {
        SCOPED_TRACE(entry.internalName);
        clips.add(std::string("enemy_") + entry.internalName + ".zip", Clips::enemy(30));
        engine::RefPtr<AbstractEnemy> enemy(VyrEnemyManager::sharedManager()->createByType(entry.kind));
        ASSERT_NE(enemy.get(), nullptr);
        EXPECT_EQ(enemy->isSingleLook(), oneLook.count(entry.kind) == 1);
        EXPECT_EQ(enemy->hasNoLightReaction(), noLight.count(entry.kind) == 1);
    }
}

TEST_F(EnemyKindsTest, AKindWithoutAClassIsNotMade) {
    EXPECT_EQ(VyrEnemyManager::sharedManager()->createByType(999), nullptr);
    EXPECT_EQ(VyrEnemyManager::sharedManager()->createByType(0), nullptr);
}

}  // namespace
