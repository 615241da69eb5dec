/*
 * Defines the text ids by which pages are named, plus a function that lists them all. The
 * constants are inline, so every source file that includes them shares one object for each id.
 * PageRegistry uses them as keys when it looks up the class of a page, and an id has to match
 * there character for character. Adding an id takes a constant and an entry in the list, and also
 * a registry row if it is to open a page.
 */
#pragma once

#include <string>
#include <vector>

/// A page's fixed identifier: pages record it as their page name, the HUD records the page
/// showing, deep links and in-app messages name pages by it. Compared as exact, case-sensitive text.
using PageId = std::string;

/// The game's page ids, one shared definition for every subsystem.
namespace PageIdNS {
// The registry gives this id the same class as RELOAD_SCENE, so asking for it by name opens the
// reload page. An id that is not in the table at all yields no scene instead.
inline const PageId UNKNOWN = "unknown";
inline const PageId DEV_TOOLS = "devTools";
inline const PageId RELOAD_SCENE = "reloadScene";
inline const PageId INTRO = "intro";
inline const PageId INTRODUCTION_PAGE = "introductionPage";
// Has no row in the registry's table: PageRegistry::has returns false for it and create returns
// null.
inline const PageId START = "start";
inline const PageId ENGINE = "engine";
inline const PageId SHOP = "shop";
// The ids ending in "_btn" have no registry row, unlike the page ids beside them. SHOP can be
// created as a page; SHOP_BTN cannot.
inline const PageId SHOP_BTN = "shop_btn";
inline const PageId ADD_CRATE_POPUP = "addCratePopup";
inline const PageId ADD_CRATE_FULL_POPUP = "addCrateFullPopup";
inline const PageId CRATE_REWARD_POPUP = "crateRewardPopup";
inline const PageId QUESTS_POPUP = "questsPopup";
inline const PageId SKIP_QUEST_POPUP = "skipQuestPopup";
inline const PageId PERMISSIONS_POPUP = "permissionsPopup";
inline const PageId RATE_POPUP = "ratePopup";
inline const PageId PLEASE_WAIT_POPUP = "pleaseWaitPopup";
inline const PageId BUY_WITH_IAPPOPUP = "buyWithIAPPopup";
inline const PageId IDLE_EARNINGS_POPUP = "idleEarningsPopup";
// This id and the next two start with a capital, unlike the others. "privacyPopup" would not
// match, and in a sorted map these three come before the lower-case ids.
inline const PageId PRIVACY_POPUP = "PrivacyPopup";
inline const PageId INTERNET_NOTICE_POPUP = "InternetNoticePopup";
inline const PageId CLOUD_SAVE_POPUP = "CloudSavePopup";
inline const PageId TIME_SKIP_EARNINGS_POPUP = "timeSkipEarningsPopup";
inline const PageId PRESTIGE_INFO_POPUP = "prestigeInfoPopup";
// Differs from the id above by its final digit alone, yet has a class of its own in the registry.
inline const PageId PRESTIGE_INFO_POPUP2 = "prestigeInfoPopup2";
inline const PageId PRESTIGE = "prestige";
inline const PageId LOW_STORAGE_SPACE_POPUP = "lowStorageSpacePopup";
inline const PageId CODE_REDEMPTION = "codeRedemption";
inline const PageId MAX_TEST = "maxTest";
inline const PageId CRATE_QUIZ_POPUP = "crateQuizPopup";
// An ordinary id with its own page class, not a wildcard: looking it up finds that one page. The
// full list comes from the all() function below.
inline const PageId ALL = "all";
inline const PageId ADD_GLADION_POPUP = "addGladionPopup";
inline const PageId RECYCLE_BTN = "recycle_btn";
inline const PageId TAP_PALLET_ENGINE = "tapPalletEngine";
inline const PageId POWERS_BTN = "powers_btn";
inline const PageId POWER_GALLERY = "powerGallery";
inline const PageId SETTINGS_BTN = "settings_btn";
inline const PageId SETTINGS = "settings";
inline const PageId HUD = "hud";
inline const PageId ISLAND_BTN = "island_btn";
inline const PageId SUNMERE = "sunmere";
inline const PageId CRATES_BTN = "crates_btn";
inline const PageId CRATES = "crates";
inline const PageId SHIELD_BTN = "shield_btn";
inline const PageId SHIELD = "shield";
inline const PageId GACHA_REVEAL = "gachaReveal";
inline const PageId DRONE_CRATE_POPUP = "droneCratePopup";
inline const PageId DIALOGUE = "dialogue";
inline const PageId WATCH_VIDEO = "watchVideo";
inline const PageId UNLOCK_CRATE_POPUP = "unlockCratePopup";
inline const PageId ISLAND_ENGINE = "islandEngine";
inline const PageId CARBON_BANK_POPUP = "carbonBankPopup";
// Shares one page class with RECYCLING_INFO_POPUP and PRESTIGE_FIGHT_INFO_POPUP, so a single bound
// factory serves all three ids.
inline const PageId SUNMERE_INFO_POPUP = "sunmereInfoPopup";
inline const PageId RECYCLING_INFO_POPUP = "recyclingInfoPopup";
inline const PageId GACHA_DROP_RATE_POPUP = "gachaDropRatePopup";
inline const PageId PRESTIGE_FIGHT_INFO_POPUP = "prestigeFightInfoPopup";
inline const PageId ABILITY_UPGRADE_PAGE = "abilityUpgradePage";
inline const PageId STARTER_PACK_POPUP = "starterPackPopup";
inline const PageId TOOLTIP_POPUP = "tooltipPopup";
inline const PageId LANGUAGE_CHECKER = "languageChecker";
inline const PageId POWER_GALLERY_UPGRADE_POPUP = "powerGalleryUpgradePopup";
inline const PageId POWER_GALLERY_INFO_POPUP = "powerGalleryInfoPopup";
inline const PageId EVENT_START_POPUP = "eventStartPopup";
inline const PageId EVENT_END_POPUP = "eventEndPopup";
inline const PageId PRE_RUN_POPUP = "preRunPopup";
inline const PageId PLANET_UNLOADING_SCENE = "planetUnloadingScene";
inline const PageId RAW_USER_INFO_PAGE = "rawUserInfoPage";

/// All 67 ids in declaration order.
inline const std::vector<PageId>& all() {
    // Built on the first call and holding copies of the constants. Nothing ties it to the
    // declarations above, so a new id that is not also added here compiles but is absent from the
    // list.
    static const std::vector<PageId> ids = {
        UNKNOWN,
        DEV_TOOLS,
        RELOAD_SCENE,
        INTRO,
        INTRODUCTION_PAGE,
        START,
        ENGINE,
        SHOP,
        SHOP_BTN,
        ADD_CRATE_POPUP,
        ADD_CRATE_FULL_POPUP,
        CRATE_REWARD_POPUP,
        QUESTS_POPUP,
        SKIP_QUEST_POPUP,
        PERMISSIONS_POPUP,
        RATE_POPUP,
        PLEASE_WAIT_POPUP,
        BUY_WITH_IAPPOPUP,
        IDLE_EARNINGS_POPUP,
        PRIVACY_POPUP,
        INTERNET_NOTICE_POPUP,
        CLOUD_SAVE_POPUP,
        TIME_SKIP_EARNINGS_POPUP,
        PRESTIGE_INFO_POPUP,
        PRESTIGE_INFO_POPUP2,
        PRESTIGE,
        LOW_STORAGE_SPACE_POPUP,
        CODE_REDEMPTION,
        MAX_TEST,
        CRATE_QUIZ_POPUP,
        ALL,
        ADD_GLADION_POPUP,
        RECYCLE_BTN,
        TAP_PALLET_ENGINE,
        POWERS_BTN,
        POWER_GALLERY,
        SETTINGS_BTN,
        SETTINGS,
        HUD,
        ISLAND_BTN,
        SUNMERE,
        CRATES_BTN,
        CRATES,
        SHIELD_BTN,
        SHIELD,
        GACHA_REVEAL,
        DRONE_CRATE_POPUP,
        DIALOGUE,
        WATCH_VIDEO,
        UNLOCK_CRATE_POPUP,
        ISLAND_ENGINE,
        CARBON_BANK_POPUP,
        SUNMERE_INFO_POPUP,
        RECYCLING_INFO_POPUP,
        GACHA_DROP_RATE_POPUP,
        PRESTIGE_FIGHT_INFO_POPUP,
        ABILITY_UPGRADE_PAGE,
        STARTER_PACK_POPUP,
        TOOLTIP_POPUP,
        LANGUAGE_CHECKER,
        POWER_GALLERY_UPGRADE_POPUP,
        POWER_GALLERY_INFO_POPUP,
        EVENT_START_POPUP,
        EVENT_END_POPUP,
        PRE_RUN_POPUP,
        PLANET_UNLOADING_SCENE,
        RAW_USER_INFO_PAGE,
    };
    // The vector lives until the program ends, so callers may keep the reference instead of
    // copying it.
    return ids;
}
}  // namespace PageIdNS
