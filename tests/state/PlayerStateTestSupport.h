#pragma once

#include <map>
#include <string>

#include "foundation/FileUtil.h"
#include "foundation/JSONObject.h"
#include "foundation/JSONValue.h"
#include "foundation/SimpleJSON.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrAchievementsManager.h"
#include "state/VyrEnemyManager.h"
#include "state/VyrInventoryManager.h"
#include "state/VyrUserManager.h"
#include "tests/state/RulesTestSupport.h"

/// The store's purchase indexes of the product table, as the purchase service answers them.
inline int productIndexForTesting(const std::string& productId) {
    static const std::map<std::string, int> indexes = {
        {"tricklediamonds", 1}, {"tricklediamondssale", 1}, {"streamdiamonds", 2},    {"streamdiamondssale", 2},
        {"eruptiondiamonds", 3}, {"eruptiondiamondssale", 3}, {"oceandiamonds", 4},  {"oceandiamondssale", 4},
        {"carbonbank", 6},      {"starterpack", 7},           {"dualpowerpack", 8},  {"blazingheart", 9},
        {"stormyseas", 10},     {"forestdefenders", 11},      {"primalrage", 12},    {"heartofthestorm", 13},
        {"furiousfrost", 14},   {"flameandice", 15}};
    const std::string prefix = "com.halvard.solvane.";
    if (productId.compare(0, prefix.size(), prefix) != 0) return -1;
    const auto found = indexes.find(productId.substr(prefix.size()));
    return found == indexes.end() ? -1 : found->second;
}

/// A new player in fresh folders at a fixed time, reading the packaged data files from the
/// sources, with the purchase table linked and every manager of the player state made anew.
class PlayerStateFixture : public RulesFixture {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        resetPlayerState();
        FileUtil::setBundlePath(std::string(SOLVANE_SOURCE_DIR) + "/assets/data/");
        VyrUserManager::Links links;
        links.productIndex = &productIndexForTesting;
        VyrUserManager::setLinks(links);
    }
    void TearDown() override {
        resetPlayerState();
        VyrUserManager::setLinks({});
        RulesFixture::TearDown();
    }
    static void resetPlayerState() {
        VyrAchievementsManager::destroyForTesting();
        VyrInventoryManager::destroyForTesting();
        VyrAbilityManager::destroyForTesting();
        VyrAbilityManager::setFrameClock(nullptr);
        VyrAbilityManager::setLinks({});
        VyrEnemyManager::destroyForTesting();
        VyrUserManager::IS_READY_TO_PLAY = false;
    }

    std::string userFile() const { return folders.writable + "_user.json"; }
    void writeSave(const std::string& text) { writeWholeFile(userFile(), text); }
    /// The saved file's text; empty when it is missing.
    std::string savedText() const { return readWholeFile(userFile()); }
    /// Whether the saved file holds the key.
    bool savedHas(const std::string& key) const {
        std::unique_ptr<JSONValue> root(SimpleJSON::Parse(savedText().c_str()));
        return root && root->IsObject() && root->AsObject().contains(key);
    }
    /// Drops the player state in memory, as a restart does, and loads the saved file again.
    VyrUserManager* restart() {
        resetManagers();
        resetPlayerState();
        return VyrUserManager::sharedManager();
    }
    BigNumber* number(double value) {
        BigNumber* result = BigNumber::create();
        result->setValue(value);
        return result;
    }
};
