/*
 * Checks how a config value is resolved from remote entries and built-in defaults, and how the
 * device language picks the override font. The config tests write a configs.json package, reload
 * the shared manager and read the outcome back through static getters, so the loaded values
 * outlive a test unless they are replaced. The font tests lean on two more pieces of shared state,
 * the language manager and a remembered font decision, and reset both before and after a test.
 */
#include <gtest/gtest.h>

#include "foundation/DebugManager.h"
#include "foundation/GameConfig.h"
#include "foundation/LanguageManager.h"
#include "foundation/VyrGameConfigManager.h"
#include "tests/foundation/LanguageTestSupport.h"

namespace {

// Values are pasted in as raw JSON, so a text needs its own quotes: "\"12\"" becomes a JSON
// string, while 7 or true stays bare. Nothing is escaped. Order and duplicate keys are kept, which
// the test on later entries relies on.
std::string configsJson(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string json = "{\"configs\":[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        json += std::string(i ? "," : "") + "{\"key\":\"" + entries[i].first + "\",\"value\":" + entries[i].second + "}";
    }
    return json + "]}";
}

class GameConfigTest : public ::testing::Test, public LanguageFixtureBase {
protected:
    // May be called repeatedly within a test. A package whose file can't be used leaves the values
    // of the previous call in place.
    void loadConfigs(const std::string& json) {
        makePackage({{"configs.json", json}});
        VyrGameConfigManager::sharedManager()->reload();
    }
    void TearDown() override {
        // The list has to be empty but well formed: a broken file would keep the values held, and
        // they would leak into the next test.
        makePackage({{"configs.json", "{\"configs\":[]}"}});
        VyrGameConfigManager::sharedManager()->reload();
    }
};

TEST_F(GameConfigTest, ThePlatformValueWinsThenTheRemoteValueThenTheDefault) {
    loadConfigs("{\"configs\":[]}");
    EXPECT_EQ(10, GameConfig::get("config.ttu_index_start"));
    loadConfigs(configsJson({{"config.ttu_index_start", "\"12\""}}));
    EXPECT_EQ(12, GameConfig::get("config.ttu_index_start"));
    // The entry with the _android suffix beats the plain one, so 15 is answered and not 12.
    loadConfigs(configsJson({{"config.ttu_index_start", "\"12\""}, {"config.ttu_index_start_android", "\"15\""}}));
    EXPECT_EQ(15, GameConfig::get("config.ttu_index_start"));
    // The marker text, like the empty text further down, makes the platform entry count as absent,
    // and the plain 12 is answered again.
    loadConfigs(configsJson({{"config.ttu_index_start", "\"12\""}, {"config.ttu_index_start_android", "\"_DO_NOT_USE_\""}}));
    EXPECT_EQ(12, GameConfig::get("config.ttu_index_start"));
    loadConfigs(configsJson({{"config.ttu_index_start", "\"12\""}, {"config.ttu_index_start_android", "\"\""}}));
    EXPECT_EQ(12, GameConfig::get("config.ttu_index_start"));
}

TEST_F(GameConfigTest, AnEmptyRemotePlainValueIsAnsweredAsIs) {
    // An empty plain entry does not fall through as an empty platform entry does: the built-in
    // "1.0" must not come back here.
    loadConfigs(configsJson({{"config.rpd_multiplier", "\"\""}}));
    EXPECT_EQ("", GameConfig::getAsString("config.rpd_multiplier"));
}

TEST_F(GameConfigTest, NumbersAndBooleansAreReadAsTheirJsonTextAndLaterEntriesWin) {
    loadConfigs(configsJson({{"config.int_test", "7"}, {"config.flag", "true"}, {"config.int_test", "8"}}));
    EXPECT_EQ(8, GameConfig::get("config.int_test"));
    EXPECT_EQ("true", GameConfig::getAsString("config.flag"));
}

TEST_F(GameConfigTest, AMissingOrMalformedFileKeepsTheValuesHeld) {
    loadConfigs(configsJson({{"config.int_test", "\"77\""}}));
    // Well-formed JSON with an array at its root is refused just like text that does not parse.
    loadConfigs("[\"not an object\"]");
    EXPECT_EQ(77, GameConfig::get("config.int_test"));
    loadConfigs("{broken");
    EXPECT_EQ(77, GameConfig::get("config.int_test"));
}

TEST_F(GameConfigTest, BuiltInDefaultsCoverProductsAndTexts) {
    loadConfigs("{\"configs\":[]}");
    struct Case { const char* key; const char* value; };
    for (Case c : {Case{"config.product.oceandiamonds.diamonds", "4000"}, Case{"config.product.stormyseas.credits", "1B"},
                   Case{"config.product.blazingheart.credits", "1T"}, Case{"config.product.tricklediamonds.credits", ""},
                   Case{"config.rpd_multiplier", "1.0"}, Case{"config.int_test", "123"}, Case{"config.unknown", ""},
                   Case{"config.welcome_back_popup_coins", ""}}) {
        EXPECT_EQ(c.value, GameConfig::getAsString(c.key)) << c.key;
    }
    // get() answers a whole number: "1.0" reads as 1, and the empty text of an unknown key as 0.
    EXPECT_EQ(1, GameConfig::get("config.rpd_multiplier"));
    EXPECT_EQ(0, GameConfig::get("config.unknown"));
}

TEST(GameConfigProducts, TheSuffixIsTheTextAfterTheLastDot) {
    EXPECT_EQ("starterpack", GameConfig::getIAPSuffix("com.halvard.solvane.starterpack"));
    EXPECT_EQ("abc", GameConfig::getIAPSuffix("abc"));
    EXPECT_EQ("", GameConfig::getIAPSuffix("ends."));
}

class GameConfigFont : public ::testing::Test {
protected:
    void SetUp() override {
        LanguageManager::destroyForTesting();
        useNoServers();
        GameConfig::resetFontOverrideForTesting();
    }
    void TearDown() override {
        LanguageManager::destroyForTesting();
        GameConfig::resetFontOverrideForTesting();
    }
    FreshFolders folders;
};

TEST_F(GameConfigFont, TheDeviceLanguageDecidesTheOverrideFontOnce) {
    struct Case { const char* language; bool override; };
    for (Case c : {Case{"ja", true}, Case{"de", false}, Case{"en", false}, Case{"fr", false}, Case{"pt", true}}) {
        // Without this reset the answer found for "ja" would also be given for "de".
        GameConfig::resetFontOverrideForTesting();
        FakeDevice::use(c.language, "");
        EXPECT_EQ(c.override, GameConfig::getShouldOverrideFont()) << c.language;
        EXPECT_FLOAT_EQ(c.override ? 0.8f : 1.0f, GameConfig::getFontScale()) << c.language;
        EXPECT_EQ(c.override ? "Thonburi-Bold" : std::string(GameConfig::DEFAULT_FONT_NAME), GameConfig::getFontName()) << c.language;
        EXPECT_EQ(c.override ? "Thonburi-Bold" : "Orbitron-Black.ttf", GameConfig::getCustomFontName("Orbitron-Black.ttf"));
    }
    FakeDevice::use("ja", "");
    GameConfig::resetFontOverrideForTesting();
    EXPECT_TRUE(GameConfig::getShouldOverrideFont());
    // No reset this time: the decision made for "ja" has to survive the change of language.
    FakeDevice::use("en", "");
    EXPECT_TRUE(GameConfig::getShouldOverrideFont());
}

TEST_F(GameConfigFont, OnlyTheDeveloperMenuMaySetTheOverride) {
    FakeDevice::use("en", "");
    // The flag is static, so its value is kept here and put back at the end. The checks between
    // are EXPECTs, which do not return early and skip that.
    bool devTools = DebugManager::DEBUG_SHOW_DEV_TOOLS;
    DebugManager::DEBUG_SHOW_DEV_TOOLS = false;
    GameConfig::setShouldOverrideFont(1);
    EXPECT_FALSE(GameConfig::getShouldOverrideFont());
    DebugManager::DEBUG_SHOW_DEV_TOOLS = true;
    GameConfig::setShouldOverrideFont(1);
    EXPECT_TRUE(GameConfig::getShouldOverrideFont());
    DebugManager::DEBUG_SHOW_DEV_TOOLS = devTools;
}

}  // namespace
