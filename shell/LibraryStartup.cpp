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
#include "screens/progression/VyrAddGladionPopup.h"
#include "screens/progression/VyrDialoguePage.h"
#include "screens/progression/VyrIntroductionPage.h"
#include "screens/progression/VyrReloadScenePage.h"
#include "screens/progression/VyrTutorial.h"
#include "screens/shop/ScreenBattleLink.h"
#include "shell/DebugStats.h"
#include "shell/GameApplication.h"
#include "shell/GamePlatformHost.h"
#include "shell/KIntroPage.h"
#include "shell/Preloader.h"
#include "state/KUserManager.h"
#include "state/VyrCrateManager.h"
#include "state/VyrEventManager.h"
#include "state/VyrGameManager.h"
#include "state/VyrLocationManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

namespace {

// Event tracking reads the saved store through its facts; the other facts arrive with the
// subsystems that own them.
VyrEventTrackingManager::PlayerFacts playerFacts() {
    VyrEventTrackingManager::PlayerFacts facts;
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
    facts.setStoredLong = [](const std::string& key, std::int64_t value) {
        if (KUserManager* store = KUserManager::sharedManager()) store->setLongValueForKey(value, key);
    };
    return facts;
}

// What the content service tells the rules when a new copy has been stored.
void connectContentReceivers() {
    VyrContentManager::Receivers receivers;
    receivers.pokeAdverts = [] { VyrAdvertisementManager::sharedManager()->poke(); };
    receivers.setNoInternet = [](bool noInternet) { VyrCloudSaveManager::NO_INTERNET = noInternet; };
    receivers.reloadDropRates = [] { VyrCrateManager::sharedManager()->reloadDropRates(); };
    receivers.eventFileDownloaded = [] { VyrEventManager::sharedManager()->onFileDownloaded(); };
    VyrContentManager::setReceivers(receivers);
}

// The player state exists once the boot page made it; nothing below makes it early, before the
// folders are known, and so loads the save from the wrong place.
VyrUserManager* existingPlayer() { return dynamic_cast<VyrUserManager*>(KUserManager::peekInstance()); }

void forwardCountry(const std::string& country) {
    if (VyrUserManager* player = existingPlayer()) player->setLastDetectedCountry(country);
}

// What the game state calls in the layers above it, and what the lower services read of it.
void linkGameState() {
    VyrUserManager::Links player;
    player.creditsEarned = &DebugStats::addCreditsEarned;
    player.creditsSpent = &DebugStats::addCreditsSpent;
    player.purchaseComplete = &AbstractScene::purchaseComplete;
    player.cloudSaveInvalidate = [] { VyrCloudSaveManager::sharedManager()->invalidate(); };
    player.productIndex = [](const std::string& productId) {
        return IAPManagerWrapper::sharedManager()->getIndexByProductId(productId);
    };
    player.productCredits = [](const std::string& productId) {
        BigNumber* credits = IAPManagerWrapper::sharedManager()->getPlanetoidsByProductId(productId);
        return credits ? credits->toString() : std::string();
    };
    player.gdprOptedIn = [](bool optedIn, bool, bool) { VyrGDPRManager::setGDPROptedIn(optedIn); };
    player.creditsChanged = [] { PlanetEngine::CREDITS_CHANGED = true; };
    player.battleExists = [] { return PlanetEngine::INSTANCE != nullptr; };
    player.rankUp = [] {
        if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->onRankUp();
    };
    player.uploadNow = [] {
        if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->uploadIfNecessary(true);
    };
    player.showCrateReward = [](int, const CrateReward&) { PlanetEngine::CRATE_REWARD_WAITING = true; };
    VyrUserManager::setLinks(player);

    LanguageManager::setCountryListener(&forwardCountry);

    VyrEventTrackingManager::PlayerFacts facts = playerFacts();
    facts.statisticText = [](int stat) {
        return VyrObjectivesManager::sharedManager()->getValueForStat(static_cast<StatTypeNS::StatType>(stat))->toString();
    };
    facts.setStatisticText = [](int stat, const std::string& text) {
        VyrObjectivesManager::sharedManager()->setCurrentValueForStat(BigNumber::createWithString(text),
                                                                      static_cast<StatTypeNS::StatType>(stat));
    };
    facts.rank = [] { return static_cast<int>(VyrUserManager::sharedManager()->getRank()); };
    facts.carbonDiamonds = [] { return static_cast<std::int64_t>(VyrUserManager::sharedManager()->getCarbonDiamonds()); };
    facts.stage = [] { return VyrGameManager::sharedManager()->getStage(); };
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
    PageRegistry::bindClass("VyrHud", &createAbstractScene<VyrHud>);
    AbstractScene::Peers peers = AbstractScene::peers();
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
    AbstractScene::Peers peers = AbstractScene::peers();
    peers.setLastKnownLocation = &VyrReloadScenePage::setLastKnownLocation;
    peers.lastKnownPage = [] { return VyrReloadScenePage::LAST_KNOWN_PAGE; };
    AbstractScene::setPeers(peers);

    // The tutorials, the new-hero popup and the announcements the battle opens.
    PlanetEngine::Peers battlePeers = PlanetEngine::peers();
    battlePeers.createTutorial = [](int type) -> engine::Node* {
        VyrTutorial::TYPE = type;
        return VyrTutorial::create();
    };
    battlePeers.createAddGladionPopup = []() -> engine::Node* { return VyrAddGladionPopup::create(); };
    battlePeers.setAddGladionOrbChange = [] { VyrAddGladionPopup::ORB_CHANGE = true; };
    battlePeers.setDialogue = [](const std::string& dialogue, const std::string& nextPage) {
        VyrDialoguePage::DIALOGUE = dialogue;
        VyrDialoguePage::NEXT_PAGE = nextPage;
    };
    PlanetEngine::setPeers(battlePeers);

    // What the screens ask of the live battle.
    ScreenBattleLink::Hooks hooks;
    hooks.battleExists = [] { return PlanetEngine::INSTANCE != nullptr; };
    hooks.showsPopup = [](engine::Node* popup) {
        // A popup in the battle's own scene is one the battle shows.
        PlanetEngine* battle = PlanetEngine::INSTANCE;
        if (!battle || !popup) return false;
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
    hooks.framesBetweenTouch = [] { return PlanetEngine::INSTANCE ? PlanetEngine::INSTANCE->getFramesBetweenTouch() : 0; };
    hooks.hud = []() -> QuillanMenuScene* { return PlanetEngine::INSTANCE ? PlanetEngine::INSTANCE->getHud() : nullptr; };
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
    hooks.keepBattleSharp = [] {
        if (VyrEngineScene::INSTANCE) VyrEngineScene::INSTANCE->setSkipBlurCount(1);
    };
    hooks.takeSolvaneReply = [] {
        std::string reply;
        reply.swap(VyrMegaBossTaunt::SOLVANE_RESPONSE_TO_TAUNT);
        return reply;
    };
    hooks.hudTopMargin = [] { return VyrHud::TOP_MARGIN; };
    hooks.hudBottomMargin = [] { return VyrHud::BOTTOM_MARGIN; };
    hooks.enterHudPage = [](const std::string& id) {
        VyrHud::HUD_PREV_PAGE = VyrHud::HUD_CURRENT_PAGE;
        VyrHud::HUD_CURRENT_PAGE = id;
        VyrHud::LIGHTWEIGHT = true;
    };
    hooks.createHud = []() -> engine::Node* { return VyrHud::create(); };
    ScreenBattleLink::setHooks(hooks);
}

// The battle page: its page id, and what the state and platform layers ask of the live battle.
void linkBattle() {
    PageRegistry::bindClass("PlanetEngine", &createAbstractScene<PlanetEngine>);
    VyrGameManager::setRemainingHealthLink([]() -> BigNumber* {
        PlanetEngine* battle = PlanetEngine::INSTANCE;
        return battle && battle->getEnemy() ? battle->getEnemy()->getRemainingHealth() : nullptr;
    });
    VyrAudioManager::setEffectsUnmutedListener([] { PlanetEngine::PENDING_UNMUTE = true; });
    static engine::Object* observer = new engine::Object();
    auto& centre = engine::NotificationCenter::shared();
    centre.removeObserver(observer, engine::Application::kComeToBackground);
    centre.removeObserver(observer, engine::Application::kComeToForeground);
    centre.addObserver(
        observer,
        [](engine::Object*) {
            PlanetEngine::DID_BACKGROUND = true;
            if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->setAppResignActive();
        },
        engine::Application::kComeToBackground);
    centre.addObserver(
        observer,
        [](engine::Object*) {
            PlanetEngine::GAME_START = false;
            if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->setAppBecomeActive();
        },
        engine::Application::kComeToForeground);
}

}  // namespace

void LibraryStartup::onLoad(JavaVM* vm) {
    // The VM sets the process locale from the environment; number texts must not follow it.
    std::setlocale(LC_NUMERIC, "C");
    engine::setLogTag("Solvane");
    engine::JniHelper::setJavaVM(vm);
    VyrJniHelper::setJavaVM(vm);
    engine::Application::setDeviceLanguageProvider(&engine::JavaUtils::deviceLanguage);
    ApplicationUtil::setQueries(&engine::JavaUtils::deviceLanguage, &engine::JavaUtils::currentCountry);
    // Before any native runs, so that no engine loader ever reads through the plain utilities.
    GameFiles::install();
    engine::Files::shared().setMissingFilePopup(false);
    ServerConfig::configureFromBuildSettings();
    wireLayers();
}

void LibraryStartup::wireLayers() {
    // Saves go to the Java writer thread; when Java cannot take one, the file layer writes it here.
    FileUtil::setAsyncWriter(&VyrJniHelper::writeFileThroughJava);
    // Effects the preloader warms must be known to the audio manager, or they would never play.
    Preloader::setEffectPreloader(&VyrAudioManager::preloadForPreloader);
    Preloader::setParticleFactory(&KGraphicsKit::makeParticles);
    KGraphicsKit::install();
    // The Java layer's account-id callback reaches the store through these.
    VyrJniHelper::UserStore store;
    store.isReady = [] { return KUserManager::READY; };
    store.setGoogleUUID = [](const std::string& id) { KUserManager::sharedManager()->setGoogleUUID(id); };
    store.getGoogleUUID = [] { return KUserManager::sharedManager()->getGoogleUUID(); };
    VyrJniHelper::setUserStoreJNI(std::move(store));
    GamePlatformHost::installAll();
    connectContentReceivers();
    linkGameState();
    engine::JavaRenderer::setInitHandler(&GameApplication::rendererInit);
    registerPages();
    linkBattle();
    registerScreens();
    registerHud();
    // The catalogues of the game state make the actor classes above them, and the enemy
    // catalogue asks the battle and its enemies what only they know.
    VyrEnemyManager::Links enemies;
    enemies.battleLocation = [] {
        PlanetEngine* battle = PlanetEngine::INSTANCE;
        AbstractAnimatedScene* location = battle ? battle->getBackgroundLayer() : nullptr;
        return location ? static_cast<int>(location->getLocationType()) : 0;
    };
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
    PlanetUnloadingScene::setPreloaderReset([] { Preloader::sharedManager()->reset(); });
}

void LibraryStartup::registerPages() {
    PageRegistry::bindClass("KIntroPage", &createAbstractScene<KIntroPage>);
    PageRegistry::bindClass("VyrReloadScenePage", &createAbstractScene<VyrReloadScenePage>);

    AbstractScene::Peers peers;
    peers.setLastKnownLocation = &VyrReloadScenePage::setLastKnownLocation;
    peers.lastKnownPage = [] { return VyrReloadScenePage::LAST_KNOWN_PAGE; };
    peers.iamRemainingOnStack = [] { return InAppMessageManagerBridge::sharedManager()->IAMRemainingOnStack(); };
    peers.iamCanShowCurrentPage = [] { return InAppMessageManager::sharedManager()->canShowCurrentPage(); };
    peers.iamShowNowPreferred = [] {
        return InAppMessageManager::sharedManager()->displayPreferenceCurrentPage() ==
               InAppMessageManagerBridge::sharedManager()->preferenceNow();
    };
    peers.iamShowNext = [] { InAppMessageManagerBridge::sharedManager()->showNext(); };
    peers.clearIamBlocked = [] { InAppMessageManager::IAM_BLOCKED = false; };
    peers.advertAvailable = [] { return !VyrAdvertisementManager::sharedManager()->isNoAdvert(); };
    peers.pokeAdverts = [] { VyrAdvertisementManager::sharedManager()->poke(); };
    peers.createLocationBackground = [](int location) {
        return VyrLocationManager::sharedManager()->createByType(static_cast<LocationNS::Location>(location));
    };
    AbstractScene::setPeers(std::move(peers));
}
