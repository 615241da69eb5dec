/*
 * Checks the version gate: an update is required when the build's version is below the minimum,
 * which is 1 here.
 */
#include "shell/VyrVersionManager.h"

#include <gtest/gtest.h>

namespace {

TEST(VyrVersionManager, ThisBuildIsTheMinimumSoTheGatePasses) {
    VyrVersionManager* gate = VyrVersionManager::sharedManager();
    EXPECT_EQ(gate, VyrVersionManager::sharedManager());
    EXPECT_EQ(1, VyrVersionManager::GAME_VERSION);
    EXPECT_EQ(1, gate->getMinimumVersion());
    EXPECT_FALSE(gate->isUpdateRequired());
}

TEST(VyrVersionManager, ABuildBelowTheMinimumMustBeUpdated) {
    const int version = VyrVersionManager::GAME_VERSION;
    // The version is a writable static: 0 is below 1 and is refused, 2 passes. The old value is
    // restored for other tests.
    VyrVersionManager::GAME_VERSION = 0;
    EXPECT_TRUE(VyrVersionManager::sharedManager()->isUpdateRequired());
    VyrVersionManager::GAME_VERSION = 2;
    EXPECT_FALSE(VyrVersionManager::sharedManager()->isUpdateRequired());
    VyrVersionManager::GAME_VERSION = version;
}

}  // namespace
