/*
 * Checks how the location of a stage is chosen and how scenes are built for it. The answer depends
 * on player state that the tests set first: stage, hero levels and prestige count. For the next
 * stage a mega-boss lair goes before a hero unlock, an unlock before the rotation over the
 * unlocked heroes' locations, and a fixed location remains when none of these applies. Scene
 * creation runs through a static registry, which a test must put back after use.
 */
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "tests/state/RulesTestSupport.h"

namespace {

// Adds short access to the location manager to the player state of RulesFixture.
class Locations : public RulesFixture {
protected:
    VyrLocationManager* locations() { return VyrLocationManager::sharedManager(); }
    // Makes the given stage current and returns the location of the one after it, so nextAfter(4)
    // asks about stage 5.
    int nextAfter(long stage) {
        setStage(stage);
        return locations()->getNextLocation();
    }
};

TEST_F(Locations, NamesOwnersAndElements) {
    EXPECT_EQ("locationName.0001", locations()->getNameForLocation(LocationNS::HORIZONTAL_GRASS).key);
    EXPECT_EQ("The Desert", locations()->getNameForLocation(LocationNS::VERTICAL_DOWN_DESERT).englishDefault);
    EXPECT_EQ("The Evil Lair", locations()->getNameForLocation(LocationNS::ROCKING_LAIR).englishDefault);
    // LOW_GRASS has no name of its own and falls back to "Unknown", and below its id 99 has no
    // element either.
    EXPECT_EQ("Unknown", locations()->getNameForLocation(LocationNS::LOW_GRASS).key);
    const std::vector<LocationNS::Location> brant = {LocationNS::VERTICAL_DESERT, LocationNS::VERTICAL_DOWN_DESERT};
    EXPECT_EQ(brant, VyrLocationManager::getLocationsByGladion(GladionNS::BRANT));
    EXPECT_TRUE(VyrLocationManager::getLocationsByGladion(0).empty());
    const int elements[][2] = {{1, 1}, {2, 1}, {3, 2}, {8, 2}, {4, 3}, {9, 3}, {5, 4}, {10, 4},
                               {6, 5}, {7, 5}, {11, 5}, {12, 5}, {13, 5}, {99, -1}, {0, -1}};
    for (const auto& row : elements) {
        EXPECT_EQ(row[1], VyrLocationManager::getElementByLocation(static_cast<LocationNS::Location>(row[0]))) << row[0];
    }
}

TEST_F(Locations, TheRunStartsAtTheFirstHerosFirstLocation) {
    // Nothing is saved yet, so the current location falls back to the first one of the run.
    EXPECT_EQ(LocationNS::HORIZONTAL_GRASS, locations()->getCurrentLocation());
    setStat(StatTypeNS::PRESTIGE_COUNT, 5);
    EXPECT_EQ(LocationNS::FALLING_HOLE, locations()->getFirstLocation());
    // The fallback follows the prestige count, so the earlier read did not fix the grass as
    // current. A location that has been saved wins over it.
    EXPECT_EQ(LocationNS::FALLING_HOLE, locations()->getCurrentLocation());
    user()->setCurrentLocation(LocationNS::HORIZONTAL_CITY);
    EXPECT_EQ(LocationNS::HORIZONTAL_CITY, locations()->getCurrentLocation());
}

TEST_F(Locations, TheNextStageFollowsUnlocksTheLairAndTheRotation) {
    setHeroLevel(1, 1);
    // Stage 5 unlocks hero 2 and shows that hero's first location.
    EXPECT_EQ(LocationNS::VERTICAL_DESERT, nextAfter(4));
    setHeroLevel(2, 1);
    // Stage 6 shows the second location of the hero just unlocked. The rotation alone would give
    // entry 6 mod 4 = 2, which is location 3, the first one again.
    EXPECT_EQ(LocationNS::VERTICAL_DOWN_DESERT, nextAfter(5));
    // Rotation {1, 2, 3, 8}: stage 7 is entry 7 mod 4.
    EXPECT_EQ(LocationNS::VERTICAL_DOWN_DESERT, nextAfter(6));
    // Stage 8 wraps round: 8 mod 4 = 0, the first entry.
    EXPECT_EQ(LocationNS::HORIZONTAL_GRASS, nextAfter(7));
    // Stage 10 is the mega-boss fight of a first run.
    const int lair = VyrEnemyManager::getLairForEnemy(VyrEnemyManager::sharedManager()->getBossForPrestige(0));
    // The rotation would give entry 10 mod 4 = 2 here, so the lair has to be checked before it.
    EXPECT_EQ(lair, nextAfter(9));
}

TEST_F(Locations, TheLairWinsOverAnUnlockAndNothingGivesThePit) {
    // With prestige count 2 the mega boss is fought on stage 20, where the fourth hero unlocks.
    setStat(StatTypeNS::PRESTIGE_COUNT, 2);
    const int lair = VyrEnemyManager::getLairForEnemy(VyrEnemyManager::sharedManager()->getBossForPrestige(2));
    EXPECT_EQ(lair, nextAfter(19));
    // No hero is unlocked in this test, so there is no rotation to take stage 41 from.
    EXPECT_EQ(LocationNS::FALLING_HOLE, nextAfter(40));
}

// SceneKind is given plain function addresses, so the hook reports what it received through this
// variable.
LocationNS::Location g_prepared = LocationNS::NONE;
void prepareScene(engine::Node* scene, LocationNS::Location location) {
    g_prepared = location;
    // The tag marks the node itself, which lets the test tell that the prepared scene is the one
    // returned.
    scene->setTag(location);
}

TEST_F(Locations, RegisteredScenesAreBuiltWithTheirLocation) {
    EXPECT_EQ(nullptr, locations()->createByType(LocationNS::NONE));
    // An id without a registered scene gives null, just as NONE does.
    EXPECT_EQ(nullptr, locations()->createByType(static_cast<LocationNS::Location>(14)));
    VyrLocationManager::registerLocation(LocationNS::LOW_GRASS, VyrLocationManager::SceneKind{&VyrLocationManager::createLocationObject<engine::Node>, &prepareScene});
    engine::Node* scene = locations()->createByType(LocationNS::LOW_GRASS);
    ASSERT_NE(nullptr, scene);
    EXPECT_EQ(LocationNS::LOW_GRASS, g_prepared);
    EXPECT_EQ(99, scene->tag());
    // The registry outlives the test, so an empty entry takes the hook out again.
    VyrLocationManager::registerLocation(LocationNS::LOW_GRASS, VyrLocationManager::SceneKind{});
}

}  // namespace
