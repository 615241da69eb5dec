/*
 * Puts the game rules into a known state around each test and offers shortcuts for moving that
 * state to a chosen point. Setup discards the managers, sends file writes straight to disk, pins
 * the clock and then creates the user manager; teardown discards the managers again and gives the
 * real clock back. The accessors ask for the shared instance on each call, so they keep working
 * after a reset in mid-test, where a stored pointer would not.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/BigNumber.h"
#include "foundation/FileUtil.h"
#include "foundation/NumberUtil.h"
#include "foundation/VyrContentManager.h"
#include "foundation/DebugManager.h"
#include "state/KUserManager.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrCrateManager.h"
#include "state/VyrEnemyManager.h"
#include "state/VyrEventManager.h"
#include "state/VyrGameManager.h"
#include "state/VyrLocationManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"
#include "tests/foundation/FileTestSupport.h"

/// A new player in fresh folders at a fixed time, with every rules manager made anew on first
/// use. Saves are written at once.
class RulesFixture : public ::testing::Test {
protected:
    static constexpr std::int64_t kNow = 1700000000;

    // The user manager comes last because it must be built after the old managers are gone and the
    // clock is fixed.
    void SetUp() override {
        resetManagers();
        FileUtil::setAsyncWriter(nullptr);
        NumberUtil::setFixedTime(kNow);
        DebugManager::DEBUG_MORE_CRATES = false;
        // The player state is the store from the start, as after boot.
        VyrUserManager::sharedManager();
    }
    void TearDown() override {
        resetManagers();
        NumberUtil::useRealTime();
        DebugManager::DEBUG_MORE_CRATES = DebugManager::DEBUG_ENABLED;
    }

    static void resetManagers() {
        VyrEventManager::destroyForTesting();
        VyrLocationManager::destroyForTesting();
        VyrCrateManager::destroyForTesting();
        VyrObjectivesManager::destroyForTesting();
        VyrCharacterManager::destroyForTesting();
        VyrBalancingManager::destroyForTesting();
        VyrGameManager::destroyForTesting();
        VyrEnemyManager::destroyForTesting();
        VyrAbilityManager::destroyForTesting();
        VyrContentManager::destroyForTesting();
        KUserManager::resetForTesting();
    }

    VyrUserManager* user() { return VyrUserManager::sharedManager(); }
    VyrObjectivesManager* stats() { return VyrObjectivesManager::sharedManager(); }
    VyrBalancingManager* balance() { return VyrBalancingManager::sharedManager(); }
    VyrCharacterManager* heroes() { return VyrCharacterManager::sharedManager(); }

    void setStage(std::int64_t stage) {
        BigNumber* value = BigNumber::create();
        value->setValue(static_cast<double>(stage));
        VyrGameManager::sharedManager()->setStage(value);
    }
    /// Sets a hero's saved and cached level.
    void setHeroLevel(int hero, std::int64_t level) {
        // Both writes are needed: with the saved level alone, a price cached under the registry's
        // old level stays in use.
        user()->setLevelForGladion(hero, level);
        heroes()->setLevelForGladion(static_cast<GladionNS::Gladion>(hero), level);
    }
    // Writes the statistic as large-number text under the objectives manager's own key, replacing
    // the old value instead of adding to it.
    void setStat(StatTypeNS::StatType stat, double value) {
        BigNumber* number = BigNumber::create();
        number->setValue(value);
        KUserManager::sharedManager()->setStringValueForKey(number->toString(), VyrObjectivesManager::getKey(stat));
    }

    FreshFolders folders;
};
