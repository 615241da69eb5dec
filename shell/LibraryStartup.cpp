/*
 * Prepares the native library when Java hands over its VM, then connects layers that don't call
 * upward directly. onLoad sets up the process-wide basics and ends in wireLayers, which fills
 * tables of callbacks held by the lower layers and binds page ids to factory functions. The
 * callbacks look up managers and the live battle when they are called, so storing them neither
 * needs nor creates those objects. Several tables are filled in stages: one step stores a blank
 * table with its first entries, and later steps copy it, add entries and store it back. The blank
 * step must therefore run first, or it would wipe what the others added.
 */
#include "shell/LibraryStartup.h"

#include <clocale>
#include <cstdint>
#include <string>
#include <utility>

#include "actors/enemies/AbstractEnemy.h"
#include "actors/enemies/EnemyKinds.h"
#include "actors/heroes/CharacterKinds.h"
#include "actors/locations/AbstractAnimatedScene.h"
#include "actors/locations/LocationKinds.h"
#include "actors/powers/PowerAttackKinds.h"
#include "actors/transitions/PlanetUnloadingScene.h"
#include "battle/PlanetEngine.h"
#include "battle/VyrEngineScene.h"
#include "battle/VyrHud.h"
#include "battle/VyrMegaBossTaunt.h"
#include "devtools/MaxTestPage.h"
#include "devtools/VyrAllPages.h"
#include "devtools/VyrDevToolsPage.h"
#include "devtools/VyrLanguageCheckerPage.h"
#include "devtools/VyrRawUserInfoPage.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/NotificationCenter.h"
#include "engine/files/Files.h"
#include "engine/jni/JavaRenderer.h"
#include "engine/jni/JavaUtils.h"
#include "engine/jni/JniHelper.h"
#include "foundation/ApplicationUtil.h"
#include "foundation/BigNumber.h"
#include "foundation/FileUtil.h"
#include "foundation/GameFiles.h"
#include "foundation/LanguageManager.h"
#include "foundation/ServerConfig.h"
#include "foundation/VyrContentManager.h"
#include "island/IslandEngine.h"
#include "island/TapPalletEngine.h"
#include "island/VyrSunmerePage.h"
#include "platform/IAPManagerWrapper.h"
#include "platform/InAppMessageManager.h"
#include "platform/InAppMessageManagerBridge.h"
#include "platform/VyrAdvertisementManager.h"
#include "platform/VyrAudioManager.h"
#include "platform/VyrCloudSaveManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "platform/VyrGDPRManager.h"
#include "platform/VyrJniHelper.h"
#include "scenes/kit/KGraphicsKit.h"
#include "scenes/pages/AbstractScene.h"
#include "scenes/pages/PageRegistry.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "screens/progression/VyrAbilityUpgradePage.h"
#include "screens/progression/VyrAddGladionPopup.h"
#include "screens/progression/VyrCloudSavePopup.h"
#include "screens/progression/VyrDialoguePage.h"
#include "screens/progression/VyrEventEndPopup.h"
#include "screens/progression/VyrEventStartPopup.h"
#include "screens/progression/VyrInfoPopup.h"
#include "screens/progression/VyrIntroductionPage.h"
#include "screens/progression/VyrLowStorageSpacePopup.h"
#include "screens/progression/VyrPermissionsPopup.h"
#include "screens/progression/VyrPowerGalleryInfoPopup.h"
#include "screens/progression/VyrPowerGalleryPage.h"
#include "screens/progression/VyrPowerGalleryUpgradePopup.h"
#include "screens/progression/VyrPrestigeInfoPopup.h"
#include "screens/progression/VyrPrestigeInfoPopup2.h"
#include "screens/progression/VyrPrestigePage.h"
#include "screens/progression/VyrPrivacyPopup.h"
#include "screens/progression/VyrRatePopup.h"
#include "screens/progression/VyrReloadScenePage.h"
#include "screens/progression/VyrSettingsPage.h"
#include "screens/progression/VyrShieldPage.h"
#include "screens/progression/VyrTutorial.h"
#include "screens/shop/ScreenBattleLink.h"
#include "screens/shop/VyrAddCrateFullPopup.h"
#include "screens/shop/VyrAddCratePopup.h"
#include "screens/shop/VyrBuyWithIAPPopup.h"
#include "screens/shop/VyrCarbonBankPopup.h"
#include "screens/shop/VyrCrateQuizPopup.h"
#include "screens/shop/VyrCrateRewardPopup.h"
#include "screens/shop/VyrCratesPage.h"
#include "screens/shop/VyrDroneCratePopup.h"
#include "screens/shop/VyrGachaDropRatePopup.h"
#include "screens/shop/VyrGachaRevealPage.h"
#include "screens/shop/VyrIdleEarningsPopup.h"
#include "screens/shop/VyrInternetNoticePopup.h"
#include "screens/shop/VyrPreRunPopup.h"
#include "screens/shop/VyrShopPage.h"
#include "screens/shop/VyrSkipQuestPopup.h"
#include "screens/shop/VyrStarterPackPopup.h"
#include "screens/shop/VyrTimeSkipEarningsPopup.h"
#include "screens/shop/VyrUnlockCratePopup.h"
#include "screens/shop/VyrWatchVideoPage.h"
#include "shell/DebugStats.h"
#include "shell/GameApplication.h"
#include "shell/GamePlatformHost.h"
#include "shell/KIntroPage.h"
#include "shell/Preloader.h"
#include "state/KUserManager.h"
#include "state/VyrAchievementsManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCrateManager.h"
#include "state/VyrEventManager.h"
#include "state/VyrGameManager.h"
#include "state/VyrIslandManager.h"
#include "state/VyrLocationManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

namespace {

// Event tracking reads the saved store through its facts; the other facts arrive with the
// subsystems that own them.
VyrEventTrackingManager::PlayerFacts playerFacts() {
    // Only the four facts that go to the key-value store are set here. linkGameState adds the
    // statistics, rank and crate facts, and registerIsland the island ones.
    VyrEventTrackingManager::PlayerFacts facts;
    // The store is fetched on every call and may be null, in which case the reader gets an empty
    // text, or 0 from the two number readers below. A caller can't tell a missing store from a
    // stored empty text or zero.
    facts.storedText = [](const std::string& key) {
        KUserManager* store = KUserManager::sharedManager();
        return store ? store->getStringValueForKey(key) : std::string();
    };
    facts.storedLong = [](const std::string& key) {
        KUserManager* store = KUserManager::sharedManager();
        return store ? store->getLongValueForKey(key) : std::int64_t{0};
    };
    facts.storedInt = [](const std::string& key) {
        KUserManager* store = KUserManager::sharedManager();
        return store ? store->getIntValueForKey(key) : 0;
    };
    // The fact takes the key first and the store takes the value first, so the arguments change
    // places here. Without a store the write is dropped silently.
    facts.setStoredLong = [](const std::string& key, std::int64_t value) {
        if (KUserManager* store = KUserManager::sharedManager()) store->setLongValueForKey(value, key);
    };
    return facts;
}

// What the content service tells the rules when a new copy has been stored.
void connectContentReceivers() {
    // The table starts blank and replaces the whole set, so a new receiver has to be added here
    // and not in a second setReceivers call elsewhere.
    VyrContentManager::Receivers receivers;
    receivers.pokeAdverts = [] { VyrAdvertisementManager::sharedManager()->poke(); };
    // The cloud save flag is a static, so it can be written whether or not the cloud save manager
    // has been made.
    receivers.setNoInternet = [](bool noInternet) { VyrCloudSaveManager::NO_INTERNET = noInternet; };
    receivers.reloadDropRates = [] { VyrCrateManager::sharedManager()->reloadDropRates(); };
    receivers.eventFileDownloaded = [] { VyrEventManager::sharedManager()->onFileDownloaded(); };
    VyrContentManager::setReceivers(receivers);
}

// The player state exists once the boot page made it; nothing below makes it early, before the
// folders are known, and so loads the save from the wrong place.
VyrUserManager* existingPlayer() { return dynamic_cast<VyrUserManager*>(KUserManager::peekInstance()); }

// An opened crate's contents, handed to the reward popup that shows them next.
void handToCrateRewardPopup(int crateType, const CrateReward& reward) {
    // The popup's create() takes no arguments, so its input travels through these statics. Both
    // must be written before the popup is created, and a second hand-over before then replaces the
    // first.
    VyrCrateRewardPopup::CRATE_TYPE = crateType;
    VyrCrateRewardPopup::REWARD = reward;
}

// A country that arrives before the player state exists, or while the store is of another class,
// is dropped and not kept for later.
void forwardCountry(const std::string& country) {
    if (VyrUserManager* player = existingPlayer()) player->setLastDetectedCountry(country);
}

// What the game state calls in the layers above it, and what the lower services read of it.
void linkGameState() {
    // Starts from a blank table and replaces the player's links as a whole. registerShopScreens
    // adds shopPurchaseComplete to this table afterwards; if the two ran the other way round, that
    // entry would be lost.
    VyrUserManager::Links player;
    player.creditsEarned = &DebugStats::addCreditsEarned;
    player.creditsSpent = &DebugStats::addCreditsSpent;
    player.purchaseComplete = &AbstractScene::purchaseComplete;
    player.cloudSaveInvalidate = [] { VyrCloudSaveManager::sharedManager()->invalidate(); };
    player.productIndex = [](const std::string& productId) {
        return IAPManagerWrapper::sharedManager()->getIndexByProductId(productId);
    };
    // The amount travels as text, so the game state needs no BigNumber from the shop layer. A
    // product without an amount gives an empty text, not "0".
    player.productCredits = [](const std::string& productId) {
        BigNumber* credits = IAPManagerWrapper::sharedManager()->getPlanetoidsByProductId(productId);
        return credits ? credits->toString() : std::string();
    };
    // The link passes three flags, but consent is stored from the first alone; the other two are
    // ignored.
    player.gdprOptedIn = [](bool optedIn, bool, bool) { VyrGDPRManager::setGDPROptedIn(optedIn); };
    // Only raises a flag, so it can be called with no battle alive and any number of times in a
    // row.
    player.creditsChanged = [] { PlanetEngine::CREDITS_CHANGED = true; };
    player.battleExists = [] { return PlanetEngine::INSTANCE != nullptr; };
    player.rankUp = [] {
        if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->onRankUp();
    };
    // The battle decides about the upload; the true goes straight to its uploadIfNecessary. With
    // no battle nothing is uploaded through this link.
    player.uploadNow = [] {
        if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->uploadIfNecessary(true);
    };
    // The contents are stored before the waiting flag goes up, so code that sees the flag finds
    // this reward and not an earlier one. No popup is opened here.
    player.showCrateReward = [](int crateType, const CrateReward& reward) {
        handToCrateRewardPopup(crateType, reward);
        PlanetEngine::CRATE_REWARD_WAITING = true;
    };
    VyrUserManager::setLinks(player);

    // A plain function fits because the listener needs no state of its own; it looks for the
    // player each time a country is reported.
    LanguageManager::setCountryListener(&forwardCountry);

    // This is the local helper above, which returns a new table with the store facts, and not the
    // tracking manager's function of the same name. Calling setPlayerFacts with it discards facts
    // set before, so registerIsland has to come later.
    VyrEventTrackingManager::PlayerFacts facts = playerFacts();
    // Statistics cross this border as an int id and a text, which keeps the enum and BigNumber out
    // of event tracking. The id is cast unchecked, so it must be a valid StatType value.
    facts.statisticText = [](int stat) {
        return VyrObjectivesManager::sharedManager()->getValueForStat(static_cast<StatTypeNS::StatType>(stat))->toString();
    };
    // The reverse of statisticText: the text is parsed back into a BigNumber before it is stored
    // under the same id.
    facts.setStatisticText = [](int stat, const std::string& text) {
        VyrObjectivesManager::sharedManager()->setCurrentValueForStat(BigNumber::createWithString(text),
                                                                      static_cast<StatTypeNS::StatType>(stat));
    };
    facts.rank = [] { return static_cast<int>(VyrUserManager::sharedManager()->getRank()); };
    facts.carbonDiamonds = [] { return static_cast<std::int64_t>(VyrUserManager::sharedManager()->getCarbonDiamonds()); };
    facts.stage = [] { return VyrGameManager::sharedManager()->getStage(); };
    // The manager returns a BigNumber, which is narrowed here in two steps, first to a long long
    // and then to an int.
    facts.iamRewardedByPeriodHrs = [](int rewardType, int hours) {
        return static_cast<int>(
            VyrUserManager::sharedManager()->getIAMRewardedByPeriodHrs(rewardType, hours)->getValueAsLongLong());
    };
    facts.crateInternalName = [](int type) { return VyrCrateManager::sharedManager()->getInternalNameByType(type); };
    facts.dropRatesSimulated = [] { return VyrCrateManager::DROP_RATES_SIMULATED; };
    VyrEventTrackingManager::setPlayerFacts(facts);
}

// The HUD opens by id and keeps the page names the page base reads: the page showing, and the
// flag that holds a second page change back until the new page has started.
void registerHud() {
    // The text is the id by which a page is requested and the template argument is the class built
    // for it. They are separate, so renaming a class leaves the id valid, while changing the text
    // breaks every request that still uses the old id.
    PageRegistry::bindClass("VyrHud", &createAbstractScene<VyrHud>);
    // Copies the page base's current table so that the entries from registerPages survive; a blank
    // Peers stored here would clear the message, advert and location callbacks.
    AbstractScene::Peers peers = AbstractScene::peers();
    // Returns the HUD's page at the moment of the call, so the page base sees each later change
    // without being told.
    peers.hudCurrentPage = [] { return VyrHud::HUD_CURRENT_PAGE; };
    peers.setHudSceneTransitioning = [](bool value) { VyrHud::SCENE_TRANSITIONING = value; };
    AbstractScene::setPeers(peers);
}

// The story, announcement and reload pages open by id; the page base records every requested id
// with the reload page, which reopens the last one it can build.
void registerScreens() {
    PageRegistry::bindClass("VyrDialoguePage", &createAbstractScene<VyrDialoguePage>);
    PageRegistry::bindClass("VyrIntroductionPage", &createAbstractScene<VyrIntroductionPage>);
    PageRegistry::bindClass("VyrReloadScenePage", &createAbstractScene<VyrReloadScenePage>);
    // Works on a copy of the table registerPages stored and puts it back whole, leaving the
    // entries not named here as they were.
    AbstractScene::Peers peers = AbstractScene::peers();
    peers.setLastKnownLocation = &VyrReloadScenePage::setLastKnownLocation;
    peers.lastKnownPage = [] { return VyrReloadScenePage::LAST_KNOWN_PAGE; };
    AbstractScene::setPeers(peers);

    // The tutorials, the new-hero popup and the announcements the battle opens.
    PlanetEngine::Peers battlePeers = PlanetEngine::peers();
    // The tutorial reads its kind from a static because create() takes no argument, so TYPE is
    // written first. The same pattern serves the crate popups below.
    battlePeers.createTutorial = [](int type) -> engine::Node* {
        VyrTutorial::TYPE = type;
        return VyrTutorial::create();
    };
    battlePeers.createAddGladionPopup = []() -> engine::Node* { return VyrAddGladionPopup::create(); };
    // The battle's table is built up by four functions, each of which copies it, sets entries of
    // its own and stores it. They touch different entries, so for this table their order among
    // themselves doesn't matter.
    PlanetEngine::setPeers(battlePeers);

    // What the screens ask of the live battle.
    ScreenBattleLink::Hooks hooks;
    // Hooks that need the battle look up INSTANCE on every call, as battles come and go while the
    // hooks stay. With no battle they do nothing, or return false, 0 or null, so the screens must
    // accept those answers.
    hooks.battleExists = [] { return PlanetEngine::INSTANCE != nullptr; };
    hooks.showsPopup = [](engine::Node* popup) {
        // A popup in the battle's own scene is one the battle shows.
        PlanetEngine* battle = PlanetEngine::INSTANCE;
        // With no battle or no popup the answer is false, and the walk below never starts from
        // null.
        if (!battle || !popup) return false;
        // Climbs the parents to the topmost node. For a popup inside a layer inside scene A the
        // result is A, and a battle anywhere below A gives A as well, so the two match. A popup
        // that has not been added to a parent is its own top and doesn't match.
        auto sceneOf = [](engine::Node* node) {
            while (node && node->parent()) node = node->parent();
            return node;
        };
        return sceneOf(popup) == sceneOf(battle);
    };
    hooks.onPopupClosed = [](engine::Node* popup) {
        if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->onPopupClosed(popup);
    };
    hooks.displayPopup = [](engine::Node* popup) {
        if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->displayPopup(popup);
    };
    hooks.fakeTouch = [] {
        if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->fakeTouch();
    };
    // Without a battle this is 0, which a caller can't tell from a battle that reports 0 frames.
    hooks.framesBetweenTouch = [] { return PlanetEngine::INSTANCE ? PlanetEngine::INSTANCE->getFramesBetweenTouch() : 0; };
    hooks.hud = []() -> QuillanMenuScene* { return PlanetEngine::INSTANCE ? PlanetEngine::INSTANCE->getHud() : nullptr; };
    // The battle can exist without a HUD, so both are checked before the time step is passed on.
    // The two HUD button hooks further down check the same pair.
    hooks.updateHud = [](float dt) {
        if (PlanetEngine::INSTANCE && PlanetEngine::INSTANCE->getHud()) PlanetEngine::INSTANCE->getHud()->update(dt);
    };
    hooks.backgroundLayer = []() -> QuillanMenuScene* {
        return PlanetEngine::INSTANCE ? PlanetEngine::INSTANCE->getBackgroundLayer() : nullptr;
    };
    // The boss tutorials point at the battle's boss buttons and press them.
    hooks.bossButtonClip = []() -> QuillanMenuScene* {
        return PlanetEngine::INSTANCE ? PlanetEngine::INSTANCE->getBossButtonMenu() : nullptr;
    };
    hooks.prestigeButtonClip = []() -> QuillanMenuScene* {
        return PlanetEngine::INSTANCE ? PlanetEngine::INSTANCE->getPrestigeButton() : nullptr;
    };
    hooks.updateButtons = [] {
        if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->updateButtons();
    };
    hooks.updateStateWaiting = [](float dt) {
        if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->updateStateWaiting(dt);
    };
    hooks.onSolvaneEnd = [] {
        if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->onSolvaneEnd();
    };
    hooks.unlockGladionsIfNecessary = [] {
        if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->unlockGladionsIfNecessary();
    };
    // This one goes through the engine scene's own INSTANCE, not the battle's, so it depends on
    // that object being alive.
    hooks.keepBattleSharp = [] {
        if (VyrEngineScene::INSTANCE) VyrEngineScene::INSTANCE->setSkipBlurCount(1);
    };
    // Takes the reply and clears it in one step: the swap leaves the static empty. If it holds
    // "yes", the first call returns "yes" and the next returns an empty text until a new reply is
    // set.
    hooks.takeSolvaneReply = [] {
        std::string reply;
        reply.swap(VyrMegaBossTaunt::SOLVANE_RESPONSE_TO_TAUNT);
        return reply;
    };
    // Both margins are read at call time, so a screen gets the current value and not the one from
    // start-up.
    hooks.hudTopMargin = [] { return VyrHud::TOP_MARGIN; };
    hooks.hudBottomMargin = [] { return VyrHud::BOTTOM_MARGIN; };
    // The old page has to be saved before it is overwritten. With "A" showing, entering "B" leaves
    // "A" as the previous page and "B" as the current one; in the other order both would be "B".
    // The LIGHTWEIGHT flag is set along with them, before a HUD is made through createHud.
    hooks.enterHudPage = [](const std::string& id) {
        VyrHud::HUD_PREV_PAGE = VyrHud::HUD_CURRENT_PAGE;
        VyrHud::HUD_CURRENT_PAGE = id;
        VyrHud::LIGHTWEIGHT = true;
    };
    hooks.createHud = []() -> engine::Node* { return VyrHud::create(); };
    // The later tutorials hand over to the battle and its HUD.
    hooks.showIdleEarnings = [] {
        if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->doShowIdleEarnings();
    };
    hooks.cleanupEnemy = [] {
        if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->cleanupEnemy();
    };
    hooks.resetDidLoseFocus = [] {
        if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->resetDidLoseFocus();
    };
    hooks.hudCratesAction = [] {
        if (PlanetEngine::INSTANCE && PlanetEngine::INSTANCE->getHud()) PlanetEngine::INSTANCE->getHud()->onCratesButtonPressed();
    };
    hooks.hudRecycleAction = [] {
        if (PlanetEngine::INSTANCE && PlanetEngine::INSTANCE->getHud()) PlanetEngine::INSTANCE->getHud()->onRecycleButtonPressed();
    };
    // Stored as a whole from a blank table, so any further hook for the screens belongs in this
    // function.
    ScreenBattleLink::setHooks(hooks);
}

// The crate screens: their page ids, the popups the battle opens when a crate lands or a prize
// is won, and the crate manager's hand-over of an opened crate to the reward popup.
void registerCrateScreens() {
    PageRegistry::bindClass("VyrCratesPage", &createAbstractScene<VyrCratesPage>);
    PageRegistry::bindClass("VyrCrateRewardPopup", &createAbstractScene<VyrCrateRewardPopup>);
    PageRegistry::bindClass("VyrGachaRevealPage", &createAbstractScene<VyrGachaRevealPage>);
    PageRegistry::bindClass("VyrAddCratePopup", &createAbstractScene<VyrAddCratePopup>);
    PageRegistry::bindClass("VyrUnlockCratePopup", &createAbstractScene<VyrUnlockCratePopup>);
    PageRegistry::bindClass("VyrDroneCratePopup", &createAbstractScene<VyrDroneCratePopup>);
    PageRegistry::bindClass("VyrCrateQuizPopup", &createAbstractScene<VyrCrateQuizPopup>);
    PageRegistry::bindClass("VyrGachaDropRatePopup", &createAbstractScene<VyrGachaDropRatePopup>);

    // The crate manager gets the same hand-over function that the player's showCrateReward link
    // uses, but here the battle's waiting flag is left alone.
    VyrCrateManager::setRevealReceiver(&handToCrateRewardPopup);
    // The kind the language checker shows in the unlock popup names a slot that holds no crate.
    VyrCrateManager::setLanguageCheckerCrate([] { return static_cast<int>(VyrUnlockCratePopup::CRATETYPE); });

    // The copy keeps the tutorial and new-hero factories that registerScreens has already stored.
    PlanetEngine::Peers battlePeers = PlanetEngine::peers();
    battlePeers.createAddCratePopup = [](CrateTypeNS::CrateType type, bool tutorial) -> engine::Node* {
        // Both statics are written on every call, so a tutorial flag left by an earlier crate
        // can't carry over to this popup.
        VyrAddCratePopup::CRATE_TYPE = type;
        VyrAddCratePopup::IS_TUTORIAL = tutorial;
        return VyrAddCratePopup::create();
    };
    battlePeers.createAddCrateFullPopup = [](CrateTypeNS::CrateType type) -> engine::Node* {
        VyrAddCrateFullPopup::CRATE_TYPE = type;
        return VyrAddCrateFullPopup::create();
    };
    battlePeers.createDroneCratePopup = []() -> engine::Node* { return VyrDroneCratePopup::create(); };
    battlePeers.createCrateQuizPopup = []() -> engine::Node* { return VyrCrateQuizPopup::create(); };
    battlePeers.createBattlePrizePopup = [](const CrateReward& prize) -> engine::Node* {
        // A prize arrives without a crate type, so -1 stands in its place. The static is written
        // even so, because otherwise the popup would still hold the type of the last opened crate.
        handToCrateRewardPopup(-1, prize);
        // Only this route switches the background off, and it must do so before create(). The
        // other two users of the hand-over leave the setting as they find it.
        VyrCrateRewardPopup::HAS_BACKGROUND = false;
        return VyrCrateRewardPopup::create();
    };
    PlanetEngine::setPeers(battlePeers);
}

// The power gallery, prestige, quest, event and information screens open by id, and the prestige
// road ends in the battle.
void registerProgressionScreens() {
    // These ids are independent of each other, so their order is free; what counts is that each is
    // bound before a page is requested by it.
    PageRegistry::bindClass("VyrPowerGalleryPage", &createAbstractScene<VyrPowerGalleryPage>);
    PageRegistry::bindClass("VyrPowerGalleryUpgradePopup", &createAbstractScene<VyrPowerGalleryUpgradePopup>);
    PageRegistry::bindClass("VyrPowerGalleryInfoPopup", &createAbstractScene<VyrPowerGalleryInfoPopup>);
    PageRegistry::bindClass("VyrAbilityUpgradePage", &createAbstractScene<VyrAbilityUpgradePage>);
    PageRegistry::bindClass("VyrInfoPopup", &createAbstractScene<VyrInfoPopup>);
    PageRegistry::bindClass("VyrPrestigeInfoPopup", &createAbstractScene<VyrPrestigeInfoPopup>);
    PageRegistry::bindClass("VyrPrestigeInfoPopup2", &createAbstractScene<VyrPrestigeInfoPopup2>);
    PageRegistry::bindClass("VyrPrestigePage", &createAbstractScene<VyrPrestigePage>);
    PageRegistry::bindClass("VyrEventStartPopup", &createAbstractScene<VyrEventStartPopup>);
    PageRegistry::bindClass("VyrEventEndPopup", &createAbstractScene<VyrEventEndPopup>);
    PageRegistry::bindClass("VyrShieldPage", &createAbstractScene<VyrShieldPage>);

    // The HUD opens the information, pre-run and event popups.
    VyrHud::Peers hudPeers = VyrHud::peers();
    hudPeers.createInfoPopup = []() -> engine::Node* { return VyrInfoPopup::create(); };
    hudPeers.createPreRunPopup = []() -> engine::Node* { return VyrPreRunPopup::create(); };
    // The event popups are returned as menu scenes, while the two factories above return plain
    // nodes, so the signatures are not interchangeable.
    hudPeers.createEventStartPopup = []() -> QuillanMenuScene* { return VyrEventStartPopup::create(); };
    hudPeers.createEventEndPopup = []() -> QuillanMenuScene* { return VyrEventEndPopup::create(); };
    VyrHud::setPeers(hudPeers);

}

// The settings and system screens and the developer tools: their page ids, the popups the
// battle shows for privacy, cloud save and rating, and what they ask of the battle.
void registerSettingsScreens() {
    PageRegistry::bindClass("VyrSettingsPage", &createAbstractScene<VyrSettingsPage>);
    PageRegistry::bindClass("VyrCloudSavePopup", &createAbstractScene<VyrCloudSavePopup>);
    PageRegistry::bindClass("VyrPermissionsPopup", &createAbstractScene<VyrPermissionsPopup>);
    PageRegistry::bindClass("VyrPrivacyPopup", &createAbstractScene<VyrPrivacyPopup>);
    PageRegistry::bindClass("VyrRatePopup", &createAbstractScene<VyrRatePopup>);
    PageRegistry::bindClass("VyrLowStorageSpacePopup", &createAbstractScene<VyrLowStorageSpacePopup>);
    PageRegistry::bindClass("VyrDevToolsPage", &createAbstractScene<VyrDevToolsPage>);
    PageRegistry::bindClass("VyrRawUserInfoPage", &createAbstractScene<VyrRawUserInfoPage>);
    PageRegistry::bindClass("VyrAllPages", &createAbstractScene<VyrAllPages>);
    PageRegistry::bindClass("MaxTestPage", &createAbstractScene<MaxTestPage>);
    // The name is kept in a static, so it can arrive before the developer page has been opened.
    VyrJniHelper::setGPUNameReceiverJNI([](const std::string& name) { VyrDevToolsPage::GPU_NAME = name; });

    PlanetEngine::Peers battlePeers = PlanetEngine::peers();
    battlePeers.createPrivacyPopup = [](int frame) -> engine::Node* {
        // Only a positive frame replaces the popup's start frame. A call with 30 sets it to 30,
        // while 0 or a negative number leaves the present value in place.
        if (frame > 0) VyrPrivacyPopup::START_FRAME = frame;
        return VyrPrivacyPopup::create();
    };
    battlePeers.createCloudSavePopup = []() -> engine::Node* { return VyrCloudSavePopup::create(); };
    battlePeers.createRatePopup = []() -> engine::Node* { return VyrRatePopup::create(); };
    PlanetEngine::setPeers(battlePeers);
}

// The shop, its purchase popups and the reward popups open by id; the battle shows the
// idle-earnings, internet notice and starter pack popups.
void registerShopScreens() {
    PageRegistry::bindClass("VyrShopPage", &createAbstractScene<VyrShopPage>);
    PageRegistry::bindClass("VyrStarterPackPopup", &createAbstractScene<VyrStarterPackPopup>);
    PageRegistry::bindClass("VyrCarbonBankPopup", &createAbstractScene<VyrCarbonBankPopup>);
    PageRegistry::bindClass("VyrWatchVideoPage", &createAbstractScene<VyrWatchVideoPage>);
    PageRegistry::bindClass("VyrPreRunPopup", &createAbstractScene<VyrPreRunPopup>);
    PageRegistry::bindClass("VyrIdleEarningsPopup", &createAbstractScene<VyrIdleEarningsPopup>);
    PageRegistry::bindClass("VyrTimeSkipEarningsPopup", &createAbstractScene<VyrTimeSkipEarningsPopup>);
    PageRegistry::bindClass("VyrSkipQuestPopup", &createAbstractScene<VyrSkipQuestPopup>);
    PageRegistry::bindClass("VyrInternetNoticePopup", &createAbstractScene<VyrInternetNoticePopup>);

    // Again a copy, which by now carries the tutorial, crate, privacy, cloud save and rating
    // factories.
    PlanetEngine::Peers battlePeers = PlanetEngine::peers();
    battlePeers.createIdleEarningsPopup = [](bool background) -> engine::Node* {
        // Writes the static only to switch the background off. A call with true doesn't switch it
        // on; it leaves the value as it stands.
        if (!background) VyrIdleEarningsPopup::BACKGROUND = false;
        return VyrIdleEarningsPopup::create();
    };
    battlePeers.createInternetNoticePopup = []() -> engine::Node* { return VyrInternetNoticePopup::create(); };
    battlePeers.createStarterPackPopup = []() -> engine::Node* { return VyrStarterPackPopup::create(); };
    PlanetEngine::setPeers(battlePeers);

    // The purchase grant tells the shop that this visit bought something.
    VyrUserManager::Links player = VyrUserManager::getLinks();
    player.shopPurchaseComplete = [] { VyrShopPage::SHOP_PURCHASE_COMPLETE = true; };
    VyrUserManager::setLinks(player);

}

// The battle page: its page id, and what the state and platform layers ask of the live battle.
void linkBattle() {
    PageRegistry::bindClass("PlanetEngine", &createAbstractScene<PlanetEngine>);
    // Gives null both when there is no battle and when the battle has no enemy, so the game
    // manager must expect null.
    VyrGameManager::setRemainingHealthLink([]() -> BigNumber* {
        PlanetEngine* battle = PlanetEngine::INSTANCE;
        return battle && battle->getEnemy() ? battle->getEnemy()->getRemainingHealth() : nullptr;
    });
    // The unmute is only noted in a flag, which works whether or not a battle exists at that
    // moment.
    VyrAudioManager::setEffectsUnmutedListener([] { PlanetEngine::PENDING_UNMUTE = true; });
    // The static object is created on the first run and kept for the rest of the process, since
    // the notification centre holds on to it as the observer's identity. Using the same object
    // each time lets a repeated run find and remove its own earlier registrations.
    static engine::Object* observer = new engine::Object();
    auto& centre = engine::NotificationCenter::shared();
    // Clears both registrations before adding them again. If the wiring ran twice without this,
    // each switch to the background would reach the battle twice.
    centre.removeObserver(observer, engine::Application::kComeToBackground);
    centre.removeObserver(observer, engine::Application::kComeToForeground);
    centre.addObserver(
        observer,
        [](engine::Object*) {
            // The flag is set even with no battle alive, so a battle that starts later can still
            // learn that the app went away.
            PlanetEngine::DID_BACKGROUND = true;
            if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->setAppResignActive();
        },
        engine::Application::kComeToBackground);
    centre.addObserver(
        observer,
        [](engine::Object*) {
            // Cleared before the battle is told, so setAppBecomeActive already sees the new value.
            // As above, the flag changes with or without a battle.
            PlanetEngine::GAME_START = false;
            if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->setAppBecomeActive();
        },
        engine::Application::kComeToForeground);
}


// The island, the page before it and the tap scene: their page ids, the island's answers to the damage
// formulas, the achievements and the analytics.
void registerIsland() {
    PageRegistry::bindClass("IslandEngine", &createAbstractScene<IslandEngine>);
    PageRegistry::bindClass("VyrSunmerePage", &createAbstractScene<VyrSunmerePage>);
    PageRegistry::bindClass("TapPalletEngine", &createAbstractScene<TapPalletEngine>);
    // Damage formulas get the island's answers through these two queries, so the balancing code
    // doesn't have to name the island manager. The table is new and replaces any earlier one.
    VyrBalancingManager::IslandQueries queries;
    queries.finalRatioByGladion = [](int hero) { return VyrIslandManager::sharedManager()->getFinalRatioByGladion(hero); };
    queries.itemsOwnedCount = [] { return VyrIslandManager::sharedManager()->getItemsOwnedCount(); };
    VyrBalancingManager::setIslandQueries(queries);

    // Extends the links already stored for the achievements; only the three island entries are set
    // here.
    VyrAchievementsManager::Links achievements = VyrAchievementsManager::getLinks();
    achievements.islandItemIds = [] { return VyrIslandManager::sharedManager()->getAllItemIds(); };
    achievements.islandOwnedById = [](int id) { return VyrIslandManager::sharedManager()->getOwnedById(id); };
    achievements.islandElementValuesById = [](int id) { return VyrIslandManager::sharedManager()->getElementValuesById(id); };
    VyrAchievementsManager::setLinks(achievements);

    // The class name matters here: this reads the facts the tracking manager holds, including
    // those from linkGameState. The local playerFacts() would return a table with the store facts
    // alone, and storing that would drop rank, stage, statistics and crate facts.
    VyrEventTrackingManager::PlayerFacts facts = VyrEventTrackingManager::playerFacts();
    facts.islandItemsOwned = [] { return VyrIslandManager::sharedManager()->getItemsOwnedCount(); };
    facts.islandTotalBonus = [] { return VyrIslandManager::sharedManager()->getItemsTotalBonus(); };
    VyrEventTrackingManager::setPlayerFacts(facts);
}

}  // namespace

// The order runs from the base upwards: number format, the VM, device queries, file access, server
// settings, and last the wiring of the game's layers, which may rely on everything before it.
void LibraryStartup::onLoad(JavaVM* vm) {
    // The VM sets the process locale from the environment; number texts must not follow it.
    std::setlocale(LC_NUMERIC, "C");
    engine::setLogTag("Solvane");
    // Two helper classes each keep their own VM pointer, so both have to be set, and before any
    // call into Java is made through either. A JavaVM pointer is valid for the whole process and
    // on every thread, unlike a JNIEnv, so it can be stored.
    engine::JniHelper::setJavaVM(vm);
    VyrJniHelper::setJavaVM(vm);
    // The functions are handed over, not their results, so this code doesn't ask Java for the
    // language or country itself.
    engine::Application::setDeviceLanguageProvider(&engine::JavaUtils::deviceLanguage);
    ApplicationUtil::setQueries(&engine::JavaUtils::deviceLanguage, &engine::JavaUtils::currentCountry);
    // Before any native runs, so that no engine loader ever reads through the plain utilities.
    GameFiles::install();
    engine::Files::shared().setMissingFilePopup(false);
    // Comes before the wiring so that whatever is installed there finds the server settings in
    // place.
    ServerConfig::configureFromBuildSettings();
    wireLayers();
}

// Some steps depend on each other. registerPages comes before registerScreens and registerHud, and
// linkGameState before registerShopScreens and registerIsland, because the first of each group
// stores a new table that the others extend. A step that adds to a shared table belongs after the
// one that creates it.
void LibraryStartup::wireLayers() {
    // Saves go to the Java writer thread; when Java cannot take one, the file layer writes it here.
    FileUtil::setAsyncWriter(&VyrJniHelper::writeFileThroughJava);
    // A write the Java thread failed leaves the saved store changed, as a failed write here does.
    FileUtil::setAsyncWriteFailureHandler(&KUserManager::onAsyncWriteFailed);
    // Effects the preloader warms must be known to the audio manager, or they would never play.
    Preloader::setEffectPreloader(&VyrAudioManager::preloadForPreloader);
    Preloader::setParticleFactory(&KGraphicsKit::makeParticles);
    KGraphicsKit::install();
    // The Java layer's account-id callback reaches the store through these.
    VyrJniHelper::UserStore store;
    // Reads only a flag, so it can be asked at any time without making the store. The two entries
    // below go through sharedManager(), and so are meant for the time after this has answered
    // true.
    store.isReady = [] { return KUserManager::READY; };
    store.setGoogleUUID = [](const std::string& id) { KUserManager::sharedManager()->setGoogleUUID(id); };
    store.getGoogleUUID = [] { return KUserManager::sharedManager()->getGoogleUUID(); };
    VyrJniHelper::setUserStoreJNI(std::move(store));
    GamePlatformHost::installAll();
    connectContentReceivers();
    linkGameState();
    engine::JavaRenderer::setInitHandler(&GameApplication::rendererInit);
    // Must stay ahead of the other register calls that touch the page base. Run after them, its
    // blank table would erase the HUD's page name and transition flag.
    registerPages();
    linkBattle();
    registerScreens();
    registerCrateScreens();
    registerSettingsScreens();
    registerShopScreens();
    registerHud();
    registerProgressionScreens();
    registerIsland();
    // The catalogues of the game state make the actor classes above them, and the enemy
    // catalogue asks the battle and its enemies what only they know.
    VyrEnemyManager::Links enemies;
    // Null is handled twice, for the battle and for its background layer. If either is missing the
    // location is 0, the same number a real location with value 0 would give.
    enemies.battleLocation = [] {
        PlanetEngine* battle = PlanetEngine::INSTANCE;
        AbstractAnimatedScene* location = battle ? battle->getBackgroundLayer() : nullptr;
        return location ? static_cast<int>(location->getLocationType()) : 0;
    };
    // The question is passed on to the enemy itself, since the catalogue doesn't know the class's
    // details. A null enemy has a bonus of 0.
    enemies.damageBonus = [](AbstractEnemy* enemy, int element) {
        return enemy ? enemy->getDamageBonusForElement(element) : 0.0f;
    };
    enemies.forcedEnemy = [] { return PlanetEngine::DEBUG_FORCE_ENEMY; };
    VyrEnemyManager::setLinks(enemies);
    EnemyKinds::registerAll();
    CharacterKinds::registerAll();
    PowerAttackKinds::registerAll();
    LocationKinds::registerAll();
    PageRegistry::bindClass("PlanetUnloadingScene", &createAbstractScene<PlanetUnloadingScene>);
    // The preloader is fetched when the unloading scene asks for the reset, so this line does not
    // create it.
    PlanetUnloadingScene::setPreloaderReset([] { Preloader::sharedManager()->reset(); });
}

// Binds the boot page and the reload page and lays down the page base's first table of callbacks,
// which registerScreens and registerHud later extend.
void LibraryStartup::registerPages() {
    PageRegistry::bindClass("KIntroPage", &createAbstractScene<KIntroPage>);
    PageRegistry::bindClass("VyrReloadScenePage", &createAbstractScene<VyrReloadScenePage>);

    // Deliberately a blank table and not a copy of the current one, which is why this function has
    // to be the first to set the page base's peers.
    AbstractScene::Peers peers;
    peers.setLastKnownLocation = &VyrReloadScenePage::setLastKnownLocation;
    peers.lastKnownPage = [] { return VyrReloadScenePage::LAST_KNOWN_PAGE; };
    peers.iamRemainingOnStack = [] { return InAppMessageManagerBridge::sharedManager()->IAMRemainingOnStack(); };
    peers.iamCanShowCurrentPage = [] { return InAppMessageManager::sharedManager()->canShowCurrentPage(); };
    // True only when the display preference of the current page equals the bridge's value for
    // showing now; any other preference gives false.
    peers.iamShowNowPreferred = [] {
        return InAppMessageManager::sharedManager()->displayPreferenceCurrentPage() ==
               InAppMessageManagerBridge::sharedManager()->preferenceNow();
    };
    peers.iamShowNext = [] { InAppMessageManagerBridge::sharedManager()->showNext(); };
    peers.clearIamBlocked = [] { InAppMessageManager::IAM_BLOCKED = false; };
    // The manager reports the absence of an advert, so the answer is turned round: isNoAdvert()
    // true means available is false.
    peers.advertAvailable = [] { return !VyrAdvertisementManager::sharedManager()->isNoAdvert(); };
    peers.pokeAdverts = [] { VyrAdvertisementManager::sharedManager()->poke(); };
    // The page base knows locations as plain ints. The cast is unchecked, so callers must pass a
    // value of the Location enum.
    peers.createLocationBackground = [](int location) {
        return VyrLocationManager::sharedManager()->createByType(static_cast<LocationNS::Location>(location));
    };
    AbstractScene::setPeers(std::move(peers));
}
