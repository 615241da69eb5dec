#include "platform/VyrEventTrackingManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PageCase {
    const char* pageId;
    const char* name;
};

class PageNames : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageNames, PageIdMapsToItsAnalyticsName) {
    EXPECT_EQ(VyrEventTrackingManager::getPageNameForTracking(GetParam().pageId), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Registry, PageNames,
    ::testing::Values(PageCase{"crateRewardPopup", "rewards_page"}, PageCase{"prestigeInfoPopup", "prestige_info_1"},
                      PageCase{"prestigeInfoPopup2", "prestige_info_2"}, PageCase{"settings", "settings"},
                      PageCase{"powerGallery", "power_gallery"}, PageCase{"sunmere", "sunmere"},
                      PageCase{"crates", "crates"}, PageCase{"shield", "quest_page"}, PageCase{"shop", "shop"},
                      PageCase{"abilityUpgradePage", "ability_activation"}, PageCase{"engine", "main_game"},
                      PageCase{"tapPalletEngine", "recycling"}, PageCase{"islandEngine", "sunmere"},
                      PageCase{"prestige", "prestige"}));

struct BrazeCase {
    const char* attribute;
    const char* brazeName;
};

class BrazeNames : public ::testing::TestWithParam<BrazeCase> {
protected:
    void SetUp() override { VyrEventTrackingManager::destroyForTesting(); }
    void TearDown() override { VyrEventTrackingManager::destroyForTesting(); }
};

TEST_P(BrazeNames, AttributeHasItsBrazeName) {
    EXPECT_EQ(VyrEventTrackingManager::sharedManager()->brazeNameFor(GetParam().attribute), GetParam().brazeName);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrazeNames,
    ::testing::Values(BrazeCase{"area_current", "area_current"}, BrazeCase{"area_highest", "area_highest"},
                      BrazeCase{"carbon_bank", "carbon_bank"}, BrazeCase{"hard_currency", "diamonds_total"},
                      BrazeCase{"island_items_owned", "island_items_owned"},
                      BrazeCase{"pp_spent_SU", "prestige_points_spent_SU"},
                      BrazeCase{"pp_spent_powers", "prestige_points_spent_powers"},
                      BrazeCase{"prestige", "total_prestiges"}, BrazeCase{"videos", "total_videos_watched"},
                      BrazeCase{"highest_iap", "highest_value_iap_purchased"},
                      BrazeCase{"purchases", "total_purchases"}, BrazeCase{"spend", ""}, BrazeCase{"payer", ""}));

TEST(CrateNames, UnknownWithoutAnInternalName) {
    VyrEventTrackingManager::setPlayerFacts({});
    EXPECT_EQ(VyrEventTrackingManager::sharedManager()->getCrateNameForTracking(3), "unknown");
    VyrEventTrackingManager::PlayerFacts facts;
    facts.crateInternalName = [](int type) { return type == 3 ? std::string("gold") : std::string(); };
    VyrEventTrackingManager::setPlayerFacts(facts);
    EXPECT_EQ(VyrEventTrackingManager::sharedManager()->getCrateNameForTracking(3), "gold");
    EXPECT_EQ(VyrEventTrackingManager::sharedManager()->getCrateNameForTracking(9), "unknown");
    VyrEventTrackingManager::setPlayerFacts({});
}

}  // namespace
