/*
 * Creates the scene for a page id in two lookups: a fixed table gives the id's class name, and a
 * second map gives the factory bound to that name. Factories have to be bound at run time before
 * create can succeed, while the id queries work from the fixed table alone. Both maps are shared
 * by the whole process and no method takes a lock, so binding must not overlap with other use.
 */
#include "scenes/pages/PageRegistry.h"

#include <set>
#include <utility>

#include "engine/core/Scene.h"

// Several ids may name one class, as the three info popups do. A class name must be spelt exactly
// as the code that binds it spells it, or bindClass refuses the binding.
const std::map<PageId, std::string>& PageRegistry::table() {
    static const std::map<PageId, std::string> entries = {
        {PageIdNS::UNKNOWN, "VyrReloadScenePage"},
        {PageIdNS::DEV_TOOLS, "VyrDevToolsPage"},
        {PageIdNS::RELOAD_SCENE, "VyrReloadScenePage"},
        {PageIdNS::INTRO, "KIntroPage"},
        {PageIdNS::INTRODUCTION_PAGE, "VyrIntroductionPage"},
        {PageIdNS::ENGINE, "PlanetEngine"},
        {PageIdNS::SHOP, "VyrShopPage"},
        {PageIdNS::ADD_CRATE_POPUP, "VyrAddCratePopup"},
        {PageIdNS::CRATE_REWARD_POPUP, "VyrCrateRewardPopup"},
        {PageIdNS::SKIP_QUEST_POPUP, "VyrSkipQuestPopup"},
        {PageIdNS::PERMISSIONS_POPUP, "VyrPermissionsPopup"},
        {PageIdNS::RATE_POPUP, "VyrRatePopup"},
        {PageIdNS::IDLE_EARNINGS_POPUP, "VyrIdleEarningsPopup"},
        {PageIdNS::PRIVACY_POPUP, "VyrPrivacyPopup"},
        {PageIdNS::INTERNET_NOTICE_POPUP, "VyrInternetNoticePopup"},
        {PageIdNS::CLOUD_SAVE_POPUP, "VyrCloudSavePopup"},
        {PageIdNS::TIME_SKIP_EARNINGS_POPUP, "VyrTimeSkipEarningsPopup"},
        {PageIdNS::PRESTIGE_INFO_POPUP, "VyrPrestigeInfoPopup"},
        {PageIdNS::PRESTIGE_INFO_POPUP2, "VyrPrestigeInfoPopup2"},
        {PageIdNS::PRESTIGE, "VyrPrestigePage"},
        {PageIdNS::LOW_STORAGE_SPACE_POPUP, "VyrLowStorageSpacePopup"},
        {PageIdNS::MAX_TEST, "MaxTestPage"},
        {PageIdNS::CRATE_QUIZ_POPUP, "VyrCrateQuizPopup"},
        {PageIdNS::ALL, "VyrAllPages"},
        {PageIdNS::TAP_PALLET_ENGINE, "TapPalletEngine"},
        {PageIdNS::POWER_GALLERY, "VyrPowerGalleryPage"},
        {PageIdNS::SETTINGS, "VyrSettingsPage"},
        {PageIdNS::HUD, "VyrHud"},
        {PageIdNS::SUNMERE, "VyrSunmerePage"},
        {PageIdNS::CRATES, "VyrCratesPage"},
        {PageIdNS::SHIELD, "VyrShieldPage"},
        {PageIdNS::GACHA_REVEAL, "VyrGachaRevealPage"},
        {PageIdNS::DRONE_CRATE_POPUP, "VyrDroneCratePopup"},
        {PageIdNS::DIALOGUE, "VyrDialoguePage"},
        {PageIdNS::WATCH_VIDEO, "VyrWatchVideoPage"},
        {PageIdNS::UNLOCK_CRATE_POPUP, "VyrUnlockCratePopup"},
        {PageIdNS::ISLAND_ENGINE, "IslandEngine"},
        {PageIdNS::CARBON_BANK_POPUP, "VyrCarbonBankPopup"},
        {PageIdNS::SUNMERE_INFO_POPUP, "VyrInfoPopup"},
        {PageIdNS::RECYCLING_INFO_POPUP, "VyrInfoPopup"},
        {PageIdNS::GACHA_DROP_RATE_POPUP, "VyrGachaDropRatePopup"},
        {PageIdNS::PRESTIGE_FIGHT_INFO_POPUP, "VyrInfoPopup"},
        {PageIdNS::ABILITY_UPGRADE_PAGE, "VyrAbilityUpgradePage"},
        {PageIdNS::STARTER_PACK_POPUP, "VyrStarterPackPopup"},
        {PageIdNS::TOOLTIP_POPUP, "VyrTooltipPopup"},
        {PageIdNS::POWER_GALLERY_UPGRADE_POPUP, "VyrPowerGalleryUpgradePopup"},
        {PageIdNS::POWER_GALLERY_INFO_POPUP, "VyrPowerGalleryInfoPopup"},
        {PageIdNS::EVENT_START_POPUP, "VyrEventStartPopup"},
        {PageIdNS::EVENT_END_POPUP, "VyrEventEndPopup"},
        {PageIdNS::PRE_RUN_POPUP, "VyrPreRunPopup"},
        {PageIdNS::PLANET_UNLOADING_SCENE, "PlanetUnloadingScene"},
        {PageIdNS::RAW_USER_INFO_PAGE, "VyrRawUserInfoPage"},
    };
    return entries;
}

// A static inside the function exists from its first use, so classes can be bound during start-up
// whatever the order in which source files are initialised.
std::map<std::string, PageRegistry::Factory>& PageRegistry::bindings() {
    static std::map<std::string, Factory> bound;
    return bound;
}

// Accepts only class names that occur in the table, so a misspelt name shows up as false here and
// not later as a missing page. An empty factory is refused as well. Binding a class again replaces
// its earlier factory.
bool PageRegistry::bindClass(const std::string& className, Factory factory) {
    if (!factory) return false;
    const auto classes = classNames();
    bool known = false;
    for (const auto& name : classes) known = known || name == className;
    if (!known) return false;
    bindings()[className] = std::move(factory);
    return true;
}

void PageRegistry::unbindAll() { bindings().clear(); }

// Null means either that the id has no row or that its class has no factory yet; callers cannot
// tell which from the result. Otherwise the factory's own result is passed on unchanged.
engine::Scene* PageRegistry::create(const PageId& id) {
    const auto entry = table().find(id);
    if (entry == table().end()) return nullptr;
    const auto binding = bindings().find(entry->second);
    if (binding == bindings().end()) return nullptr;
    return binding->second();
}

// True just means the id has a row; create can still return null while its class is unbound.
bool PageRegistry::has(const PageId& id) { return table().count(id) != 0; }

// Ids come out in the map's sorted order, capitals first, not in the order of PageIdNS::all().
std::vector<PageId> PageRegistry::names() {
    std::vector<PageId> ids;
    ids.reserve(table().size());
    for (const auto& entry : table()) ids.push_back(entry.first);
    return ids;
}

// An empty string marks an id without a row.
std::string PageRegistry::classNameFor(const PageId& id) {
    const auto entry = table().find(id);
    return entry == table().end() ? std::string() : entry->second;
}

// The set removes repeats and sorts: the three info popup rows give one "VyrInfoPopup".
std::vector<std::string> PageRegistry::classNames() {
    std::set<std::string> distinct;
    for (const auto& entry : table()) distinct.insert(entry.second);
    return {distinct.begin(), distinct.end()};
}
