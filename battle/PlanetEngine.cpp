#include "battle/PlanetEngine.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "actors/enemies/AbstractEnemy.h"
#include "actors/heroes/AbstractCharacter.h"
#include "actors/locations/AbstractAnimatedScene.h"
#include "actors/powers/AbstractPowerAttack.h"
#include "battle/CrateParticle.h"
#include "battle/OrbParticle.h"
#include "battle/TargetObject.h"
#include "battle/VyrComboMenu.h"
#include "battle/VyrEnemyProgress.h"
#include "battle/VyrEngineScene.h"
#include "battle/VyrHud.h"
#include "battle/VyrLevelProgress.h"
#include "battle/VyrMegaBossTaunt.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/ElasticOut.h"
#include "engine/actions/ExpoIn.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Sprite.h"
#include "engine/text/BitmapFontLabel.h"
#include "engine/text/TTFLabel.h"
#include "engine/ui/ImageButton.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchSet.h"
#include "engine/core/Layer.h"
#include "engine/ui/Menu.h"
#include "foundation/DebugManager.h"
#include "foundation/DeepLinkingUtil.h"
#include "foundation/FileUtil.h"
#include "foundation/LanguageManager.h"
#include "foundation/MathUtil.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "foundation/VyrContentManager.h"
#include "platform/CloudSaveManager.h"
#include "platform/InAppMessageManager.h"
#include "platform/InAppMessageManagerBridge.h"
#include "platform/VyrAudioManager.h"
#include "platform/VyrCloudSaveManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/KGamepad.h"
#include "scenes/timeline/AnimatedMenuScene.h"
#include "scenes/timeline/ItemInfo.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "state/KUserManager.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrAchievementsManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrCrateManager.h"
#include "state/VyrDPSManager.h"
#include "state/VyrEnemyManager.h"
#include "state/VyrGameManager.h"
#include "state/VyrLocationManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"
#include "actors/powers/VyrPowerAnnouncement.h"
#include "actors/powers/VyrPowerAttackWaterGeyser.h"
#include "actors/transitions/VyrAreaAnnouncement.h"
#include "actors/transitions/VyrBossAnnouncementTransition.h"
#include "actors/transitions/VyrBossFailTransition.h"
#include "actors/transitions/VyrNextLocationTransition.h"
#include "battle/VyrBossFailNotifier.h"
#include "battle/VyrEnemyProgress.h"
#include "battle/VyrLevelProgress.h"
#include "engine/actions/ExpoOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/SineIn.h"
#include "engine/actions/SineOut.h"
#include "foundation/EaseUtil.h"
#include "foundation/KFrequencyMachine.h"
#include "scenes/kit/ParticleSystem.h"
#include "scenes/kit/TextLabel.h"
#include "state/CrateReward.h"
#include "island/VyrIslandManager.h"
#include "screens/progression/VyrAddGladionPopup.h"
#include "screens/progression/VyrCloudSavePopup.h"
#include "screens/progression/VyrDialoguePage.h"
#include "screens/shop/VyrDroneCratePopup.h"
#include "screens/shop/VyrIdleEarningsPopup.h"
#include "screens/shop/VyrInternetNoticePopup.h"
#include "screens/shop/VyrPopupManager.h"

// --- Process-wide state ---
PlanetEngine* PlanetEngine::INSTANCE = nullptr;
float PlanetEngine::TIMESCALE = 1.0f;
bool PlanetEngine::FINISHED_ANIMATED_INTRO = true;
bool PlanetEngine::IAM_ON_SCREEN = false;
bool PlanetEngine::IAM_DISMISSED = true;
bool PlanetEngine::IAM_TAP_BLOCKED = false;
int PlanetEngine::TAP_BLOCK_CHECK_FRAME = 0;
bool PlanetEngine::ALERT_BLOCKING = false;
bool PlanetEngine::CONTINUE_OVERWRITE_SAVE = false;
bool PlanetEngine::CANCEL_OVERWRITE_SAVE = false;
bool PlanetEngine::SHOULD_RESTART_GAME = false;
bool PlanetEngine::RESTARTING = false;
bool PlanetEngine::SHOULD_PRESTIGE = false;
bool PlanetEngine::DID_PRESTIGE = false;
bool PlanetEngine::DID_BACKGROUND = false;
bool PlanetEngine::PENDING_UNMUTE = false;
bool PlanetEngine::POPPED = false;
bool PlanetEngine::GAME_IS_DOWN = false;
bool PlanetEngine::CREDITS_CHANGED = false;
bool PlanetEngine::CRATES_CHANGED = false;
bool PlanetEngine::CRATE_REWARD_WAITING = false;
bool PlanetEngine::GLADION_UPGRADED = false;
bool PlanetEngine::GLADION_UPDATED = false;
bool PlanetEngine::GLADION_DPS_CHANGED = false;
bool PlanetEngine::GLADION_ABILITY_UPGRADED = false;
bool PlanetEngine::SHOULD_UPDATE_ABILITY = false;
bool PlanetEngine::SOLVANE_CHARGES_CHANGED = false;
bool PlanetEngine::QUESTS_POPUP_DISMISSED = false;
bool PlanetEngine::CRATES_POPUP_DISMISSED = false;
bool PlanetEngine::GAME_START = false;
bool PlanetEngine::TOUCH_BLOCK_IS_SELECTED = false;
engine::Point PlanetEngine::TOUCH_BLOCK_GLOBAL_POS;
int PlanetEngine::TOUCH_BLOCK_GLOBAL_POS_TIME = 0;
LocationNS::Location PlanetEngine::LAST_KNOWN_LOCATION = LocationNS::NONE;
int PlanetEngine::DEBUG_FORCE_ENEMY = 0;
int PlanetEngine::DEBUG_FORCE_LOCATION = 0;
int PlanetEngine::DEBUG_FORCE_ENEMY_VARIANT = 0;

namespace {

PlanetEngine::Peers& peerTable() {
    static PlanetEngine::Peers table;
    return table;
}

// Set by `onGladionAdded`; read and cleared by the normal state.
bool heroAdded = false;
// Wall-clock second an idle enemy was first seen in this process; the early tutorials count from it.
std::int64_t firstIdleTime = -1;

constexpr float kFrame = 1.0f / 60.0f;
// Points one frame's touch queue takes, and frames a touch or drag holds in-app messages back.
constexpr std::size_t kTouchQueueLimit = 10;
constexpr int kTouchMessageHoldFrames = 112;

VyrUserManager* player() { return VyrUserManager::sharedManager(); }
VyrObjectivesManager* objectives() { return VyrObjectivesManager::sharedManager(); }
VyrBalancingManager* balancing() { return VyrBalancingManager::sharedManager(); }
VyrCharacterManager* characters() { return VyrCharacterManager::sharedManager(); }
VyrEnemyManager* enemies() { return VyrEnemyManager::sharedManager(); }
VyrCloudSaveManager* cloud() { return VyrCloudSaveManager::sharedManager(); }
VyrAudioManager* audio() { return VyrAudioManager::sharedManager(); }
std::int64_t stage() { return VyrGameManager::sharedManager()->getStage(); }

// The sender's user object as text; empty for any other sender.
std::string nameOf(engine::Node* sender) {
    if (!sender) return {};
    auto* text = dynamic_cast<engine::String*>(sender->userObject());
    return text ? text->str() : std::string();
}

bool hasParent(const engine::RefPtr<engine::Node>& node) { return node && node->parent(); }

// Stops a clip's actions, drops its delegate and takes it off the stage.
void dismissClip(engine::RefPtr<QuillanMenuScene>& clip) {
    if (!clip) return;
    clip->stopAllActions();
    clip->setDelegate(nullptr);
    clip->removeFromParentAndCleanup(true);
    clip.reset();
}

// Menus on or off, for every menu under a node; a menu's own children are left as they are.
void setMenusEnabledRecursively(engine::Node* node, bool enabled) {
    if (!node) return;
    for (const auto& child : node->children()) {
        if (auto* menu = dynamic_cast<engine::Menu*>(child.get())) {
            menu->setEnabled(enabled);
        } else {
            setMenusEnabledRecursively(child.get(), enabled);
        }
    }
}
}  // namespace

void _disableMenusRecursively(engine::Node* node) { setMenusEnabledRecursively(node, false); }

void _enableMenusRecursively(engine::Node* node) { setMenusEnabledRecursively(node, true); }

void PlanetEngine::setPeers(Peers peers) { peerTable() = std::move(peers); }
const PlanetEngine::Peers& PlanetEngine::peers() { return peerTable(); }

void PlanetEngine::resetStaticsForTesting() {
    INSTANCE = nullptr;
    TIMESCALE = 1.0f;
    FINISHED_ANIMATED_INTRO = true;
    IAM_ON_SCREEN = false;
    IAM_DISMISSED = true;
    IAM_TAP_BLOCKED = false;
    TAP_BLOCK_CHECK_FRAME = 0;
    ALERT_BLOCKING = false;
    CONTINUE_OVERWRITE_SAVE = CANCEL_OVERWRITE_SAVE = false;
    SHOULD_RESTART_GAME = RESTARTING = SHOULD_PRESTIGE = DID_PRESTIGE = DID_BACKGROUND = false;
    PENDING_UNMUTE = POPPED = GAME_IS_DOWN = false;
    CREDITS_CHANGED = CRATES_CHANGED = CRATE_REWARD_WAITING = false;
    GLADION_UPGRADED = GLADION_UPDATED = GLADION_DPS_CHANGED = GLADION_ABILITY_UPGRADED = false;
    SHOULD_UPDATE_ABILITY = SOLVANE_CHARGES_CHANGED = false;
    QUESTS_POPUP_DISMISSED = CRATES_POPUP_DISMISSED = false;
    GAME_START = false;
    TOUCH_BLOCK_IS_SELECTED = false;
    TOUCH_BLOCK_GLOBAL_POS = engine::Point();
    TOUCH_BLOCK_GLOBAL_POS_TIME = 0;
    LAST_KNOWN_LOCATION = LocationNS::NONE;
    DEBUG_FORCE_ENEMY = DEBUG_FORCE_LOCATION = DEBUG_FORCE_ENEMY_VARIANT = 0;
    heroAdded = false;
    firstIdleTime = -1;
}

// ---------------------------------------------------------------------------------------------
// Page and life cycle
// ---------------------------------------------------------------------------------------------

engine::Scene* PlanetEngine::scene() { return VyrEngineScene::create(); }

engine::Sprite* PlanetEngine::createSprite(const std::string& image) {
    engine::Sprite* sprite = engine::Sprite::create(image);
    if (sprite) sprite->setScale(DirectorUtil::contentScale() * 0.5f);
    return sprite;
}

PlanetEngine::PlanetEngine() = default;

PlanetEngine::~PlanetEngine() {
    for (auto& popup : popupStack_) {
        if (popup) popup->removeFromParentAndCleanup(true);
    }
    popupStack_.clear();
    for (auto& orb : orbs_) {
        if (orb) orb->removeFromParentAndCleanup(true);
    }
    orbs_.clear();
    crates_.clear();
    gladionTargets_.clear();
    solvaneTargets_.clear();
    transientClips_.clear();
    runners_.clear();
    runnerList_.clear();
    gladionEffectNodes_.clear();
    announcedQuests_.clear();
    flashCountdown_.clear();
    if (INSTANCE == this) INSTANCE = nullptr;
}

void PlanetEngine::setBackgroundNode(engine::Node* node) { backgroundNode_ = node; }
void PlanetEngine::setHudNode(engine::Node* node) { hudNode_ = node; }
void PlanetEngine::setForegroundNode(engine::Node* node) { foregroundNode_ = node; }
void PlanetEngine::setOverlayNode(engine::Node* node) { overlayNode_ = node; }

bool PlanetEngine::getCanFForward() const {
    return characters()->getGladionCount() > 0 || VyrBalancingManager::getPrestigeCount() > 0;
}

bool PlanetEngine::init() {
    audio()->stopAllEffects();
    cloud()->attemptToResolveKeyInfo(false);
    SHOULD_PRESTIGE = false;
    SHOULD_RESTART_GAME = false;
    RESTARTING = false;

    animatedIntro_ = DebugManager::DEBUG_SKIP_INTRO < 2;
    if (!getCanFForward()) {
        animatedIntro_ = false;
        if (fforward_) {
            fforward_->removeFromParentAndCleanup(true);
            fforward_.reset();
        }
    }
    FINISHED_ANIMATED_INTRO = !getCanFForward();

    if (!AbstractScene::init()) return false;

    setCurrentPageName("engine");
    state_ = PlanetEngineStateNS::NORMAL;
    stateFrameCount_ = 0;
    if (DebugManager::DEBUG_SKIP_INTRO >= 2) areaAnnouncementShown_ = true;

    GAME_IS_DOWN = false;
    DebugManager::check(INSTANCE == nullptr || INSTANCE == this, "a second battle page is live");
    INSTANCE = this;

    hasFocus_ = true;
    frameCount_ = 0;
    desperateSaveFrame_ = -1000;
    shakeStrength_ = 0.0f;
    rewardGiven_ = false;
    bossRequested_ = false;
    suppressedSounds_ = {SoundTypeNS::LASERSTRIKE, SoundTypeNS::EXPLODE3};
    bossLoopSoundId_ = 0;
    locationLoopSoundId_ = 0;
    runnerLoopSounds_ = {
        {static_cast<CharacterNS::Character>(1), SoundTypeNS::FOOT_STEPS},
        {static_cast<CharacterNS::Character>(2), SoundTypeNS::FOOT_STEPS},
        {static_cast<CharacterNS::Character>(3), SoundTypeNS::WIND_LOOP},
        {static_cast<CharacterNS::Character>(4), SoundTypeNS::MISSING},
        {static_cast<CharacterNS::Character>(5), SoundTypeNS::ALL_ECOBIKES},
        {static_cast<CharacterNS::Character>(6), SoundTypeNS::ALL_ECOBIKES},
        {static_cast<CharacterNS::Character>(7), SoundTypeNS::FOOT_STEPS},
        {static_cast<CharacterNS::Character>(8), SoundTypeNS::ALL_ECOBIKES},
    };

    const std::int64_t prestiges = VyrBalancingManager::getPrestigeCount();
    if (stage() == VyrBalancingManager::getMurkhulStage() - 1) {
        const int lair = VyrEnemyManager::getLairForEnemy(enemies()->getBossForPrestige(static_cast<long>(prestiges)));
        if (player()->getCurrentLocation() != lair) player()->setCurrentLocation(lair);
    }

    overkillBossCount_ = objectives()->getLongValueForStat(static_cast<StatTypeNS::StatType>(46));
    starterPackFlag_ = player()->getCanShowStarterPack();
    for (int hero = 1; hero <= 5; ++hero) framesUntilReady_[static_cast<GladionNS::Gladion>(hero)] = 60.0;

    useZippedMenu("VyrMainPage.zip");
    hideChildByName("blackout");
    blackBacking_ = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 255), 2000.0f, 1000.0f);
    if (blackBacking_) {
        blackBacking_->setAnchorPoint(engine::Point(0.0f, 1.0f));
        blackBacking_->setPosition(-500.0f, 0.0f);
        addChild(blackBacking_.get(), -1);
    }

    addHud();

    if (animatedIntro_) {
        createFForward();
        if (VyrPopupManager::sharedManager()->getShouldShowIdleEarningsPopup() && fforward_) {
            fforward_->gotoAndPlay(9);
        }
    }

    skipStagesAfterPrestige();

    hideChildrenByName({"bottom_target", "gladion_left_marker", "gladion_right_marker", "orb_target",
                        "safe_bottom_left"});
    onOrbChange();
    resetTapHint();

    auto location = VyrLocationManager::sharedManager()->getCurrentLocation();
    if (DebugManager::DEBUG_ENABLED) {
        if (DEBUG_FORCE_ENEMY > 0) location = static_cast<LocationNS::Location>(VyrEnemyManager::getLairForEnemy(DEBUG_FORCE_ENEMY));
        if (DEBUG_FORCE_LOCATION > 0) location = static_cast<LocationNS::Location>(DEBUG_FORCE_LOCATION);
    }
    addBackgroundLayer(location);
    addGladionsToBackgroundLayer();

    if (player()->getEnemyIndex() < VyrBalancingManager::getNumEnemiesByStage(static_cast<int>(stage())) - 1) {
        enemies()->generateChoreographedEnemySequence();
    }

    prestigeRunSeconds_ = static_cast<float>(objectives()->getLongValueForStat(static_cast<StatTypeNS::StatType>(50)));

    onBeginArea();

    framesToBeatBoss_ = VyrBalancingManager::getBossSeconds() * 60;
    framesUntilBossWins_ = framesToBeatBoss_;

    updateProgressOrBossButtonDisplay();

    whiteout_ = getSpriteByName("whiteout");
    if (whiteout_) whiteout_->setVisible(false);
    onResize();
    setTouchEnabled(true);

    clickblockLayer_ = QuillanMenuScene::create();
    if (clickblockLayer_) {
        clickblockLayer_->useZippedMenu("clickblock.zip");
        clickblockLayer_->setVisible(false);
        clickblockLayer_->setDelegate(this);
        if (engine::ImageButton* block = clickblockLayer_->getButtonByName("clickblock")) block->setOpacity(0);
        if (overlayNode_) overlayNode_->addChild(clickblockLayer_.get());
    }
    clickblockCount_ = 0;

    increaseClickblock();

    if (getShouldShowAddGladionPopup()) {
        if (fforward_ || !player()->hasPrivacyPopupTriggered()) {
            addGladionDueFirstFrame_ = true;
        } else {
            doShowAddGladionPopup();
        }
    }

    updatePopups();
    updateTimescale();

    if (DID_PRESTIGE) setLayersVisible(false);

    VyrContentManager::sharedManager()->testConnection();

    if (cloud()->isDesperate() && cloud()->getCanWeSave()) {
        cloud()->saveToLocal("");
        doSave();
    }
    return true;
}

void PlanetEngine::setLayersVisible(bool visible) {
    for (engine::Node* node : {backgroundNode_.get(), static_cast<engine::Node*>(this), hudNode_.get(),
                               foregroundNode_.get(), overlayNode_.get()}) {
        if (node) node->setVisible(visible);
    }
}

void PlanetEngine::skipStagesAfterPrestige() {
    const std::int64_t prestiges = VyrBalancingManager::getPrestigeCount();
    if (prestiges <= 2 || !DID_PRESTIGE) return;
    const std::int64_t target = std::max<std::int64_t>(1, prestiges * 3 - 6);
    const std::int64_t limit = VyrBalancingManager::getMurkhulStage() - 2;
    for (int pass = 0; pass < 128; ++pass) {
        const std::int64_t s = stage();
        if (s >= target || s > 99 || s >= limit) break;
        const int count = VyrBalancingManager::getNumEnemiesByStage(static_cast<int>(s));
        BigNumber* credits = balancing()->getCreditsForEnemy(1)->copy();
        credits->multiply(static_cast<double>(count - 1));
        if (VyrBalancingManager::isBossStage(static_cast<long>(s))) {
            BigNumber* boss = balancing()->getCreditsForEnemy(3)->copy();
            boss->multiply(2.0);
            credits->add(boss);
        } else {
            credits->add(balancing()->getCreditsForEnemy(2));
        }
        player()->addToTotalCredits(credits, "");
        if (getShouldShowAddGladionPopup()) unlockGladionsIfNecessary();
        enemies()->reset();
        player()->setSequence({});
        player()->setEnemyIndex(0);
        VyrGameManager::sharedManager()->incrementStage();
        if (getShouldShowAddGladionPopup()) unlockGladionsIfNecessary();
    }
}

void PlanetEngine::addHud() {
    if (!comboMenu_) {
        comboMenu_ = VyrComboMenu::create();
        if (comboMenu_) {
            if (hudNode_) hudNode_->addChild(comboMenu_.get());
            comboMenu_->onResize();
            comboMenu_->setVisible(false);
        }
    }
    if (hud_) return;
    VyrHud::LIGHTWEIGHT = false;
    VyrHud::HUD_PREV_PAGE = VyrHud::HUD_CURRENT_PAGE;
    VyrHud::HUD_CURRENT_PAGE = "engine";
    VyrHud::HUD_POP_PAGE = "engine";
    VyrHud* hud = VyrHud::create();
    if (!hud) return;
    hud_ = hud;
    hud->setDelegate(this);
    const engine::Size win = engine::Director::shared().winSize();
    const engine::Point centre(win.width * 0.5f, win.height * 0.5f);
    // The outer node scales and shakes around the screen centre and the middle one undoes that
    // offset; the HUD's own shake moves its parent around the origin, so that parent is a third
    // node of its own and never the middle one.
    hudOuterNode_ = engine::Node::create();
    engine::Node* middle = engine::Node::create();
    engine::Node* inner = engine::Node::create();
    hudOuterNode_->setPosition(centre);
    middle->setPosition(engine::Point(-centre.x, -centre.y));
    inner->addChild(hud);
    middle->addChild(inner);
    hudOuterNode_->addChild(middle);
    if (hudNode_) hudNode_->addChild(hudOuterNode_.get());
    hud->onResize();
    if (engine::ImageButton* fight = hud->getButtonByName("fight_btn")) fight->setEnabled(false);
    VyrHud::FORCE_ISLAND_BADGE_CHECK = true;
}

void PlanetEngine::addBackgroundLayer(LocationNS::Location location) {
    auto* background = dynamic_cast<AbstractAnimatedScene*>(VyrLocationManager::sharedManager()->createByType(location));
    if (!background) return;
    LAST_KNOWN_LOCATION = location;
    backgroundLayer_ = background;
    if (backgroundNode_) backgroundNode_->addChild(background);
    if (DebugManager::DEBUG_NO_MOTION) background->stop();
}

void PlanetEngine::addGladionsToBackgroundLayer() {
    runners_.clear();
    runnerList_.clear();
    for (auto& entry : gladionEffectNodes_) {
        if (entry.second) entry.second->removeFromParentAndCleanup(true);
    }
    gladionEffectNodes_.clear();
    if (!backgroundLayer_) return;
    const LocationNS::Location kind = backgroundLayer_->getLocationType();
    engine::Node* container = backgroundLayer_->getGladionContainer();
    const engine::Point half(getTargetWidth() * 0.5f, getTargetHeight() * 0.5f);
    for (int id : {1, 3, 5, 2, 4}) {
        const auto hero = static_cast<GladionNS::Gladion>(id);
        engine::Point at = backgroundLayer_->getGladionPosition(hero);
        at = engine::Point(at.x - half.x, at.y - half.y);
        auto* runner = dynamic_cast<AbstractCharacter*>(characters()->create(kind, hero, at));
        engine::Node* effects = engine::Node::create();
        gladionEffectNodes_[hero] = effects;
        if (container) container->addChild(effects);
        if (!runner) continue;
        if (container && runner->getScene()) container->addChild(runner->getScene());
        runnerList_.push_back(runner);
        runners_[hero] = runner;
        if (characters()->isGladionHidden(hero) && runner->getScene()) runner->getScene()->setVisible(false);
    }
}

void PlanetEngine::onBeginArea() {
    removeAllParticles();
    removeAllCrates();
    doScreenShake(0.0f);
    if (hud_) hud_->doShake(0.0f);
    if (frameCount_ != 0) createNextEnemy();
    if (solvaneButtonInRequest_) {
        solvaneButtonInRequest_ = false;
        moveSolvaneButtonIn();
    }
    if (solvaneButtonHideRequest_) {
        solvaneButtonHideRequest_ = false;
        if (solvaneButton_) solvaneButton_->setVisible(false);
    }
    if (locationLoopSoundId_ != 0) {
        stopNonInterruptibleSound(locationLoopSoundId_);
        locationLoopSoundId_ = 0;
    }
    if (!areaIsNew_) {
        if (bossButtonRecorded_ && !(enemy_ && enemy_->isBoss())) bossButtonRecorded_ = false;
    } else if (getShouldShowAddGladionPopup()) {
        if (clickblockLayer_) {
            doShowAddGladionPopup();
            areaIsNew_ = false;
        }
    } else {
        areaIsNew_ = false;
        showAreaAnnouncement();
    }
    updateProgressOrBossButtonDisplay();

    if (!DID_PRESTIGE) {
        bool started = false;
        if ((enemy_ && enemy_->isBoss()) || getIsMega()) {
            if (AbstractScene::getLastMusic() != MusicTypeNS::VYR_DARKSTEP_1B) AbstractScene::stopMusic();
            started = AbstractScene::playMusic(MusicTypeNS::VYR_DARKSTEP_1B, true);
        } else {
            const bool ready = getIsReadyToPrestige();
            started = AbstractScene::playMusic(ready ? MusicTypeNS::DNB : MusicTypeNS::ELECTRO, true);
            if (started && frameCount_ >= 61) audio()->setBackgroundMusicOffset(ready ? 9.97f : 15.7f);
        }
    }

    if (backgroundLayer_) {
        const LocationNS::Location kind = backgroundLayer_->getLocationType();
        const CharacterNS::Character runner = characters()->getCharacterByLocation(kind);
        auto found = runnerLoopSounds_.find(runner);
        if (!DebugManager::check(found != runnerLoopSounds_.end(), "a location without a runner loop sound")) return;
        if (found->second != SoundTypeNS::MISSING) {
            if (locationLoopSoundId_ != 0) stopNonInterruptibleSound(locationLoopSoundId_);
            locationLoopSoundId_ = playNonInterruptibleSound(found->second, true, 1.0f, 0.0f);
        }
    }
}

void PlanetEngine::updateProgressOrBossButtonDisplay() {
    VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager();
    const bool bossDue = !bossRequested_ && enemies()->getChoreographedEnemyCount() <= 1 && getIsBossStage();
    if (bossDue) {
        showBossButton();
    } else {
        hideBossButton();
    }
    tracking->updateBoolUserAttribute(VyrEventTrackingManager::BRAZE_USER_ATTRIBUTE_BOSS_FIGHT_READY, bossDue, true);
    const bool prestigeDue = !bossRequested_ && getIsReadyToPrestige();
    if (prestigeDue) {
        showPrestigeButton();
    } else {
        hidePrestigeButton();
    }
    tracking->updateBoolUserAttribute(VyrEventTrackingManager::BRAZE_USER_ATTRIBUTE_PRESTIGE_READY, prestigeDue, true);
    if (prestigeButton_ && prestigeButton_->parent()) {
        engine::Node* parent = prestigeButton_->parent();
        int top = 0;
        for (const auto& child : parent->children()) top = std::max(top, child->zOrder());
        parent->reorderChild(prestigeButton_.get(), top + 1);
    }
    const bool visible = getEnemyProgressTargetVisibility();
    if (hud_) {
        if (engine::Node* instakill = hud_->getChildByName("instakill_btn")) instakill->setVisible(visible);
    }
    if (!visible && VyrEnemyProgress::INSTANCE) VyrEnemyProgress::INSTANCE->setCompact(true);
}

AnimatedMenuScene* PlanetEngine::createFForward() {
    if (fforward_) {
        fforward_->removeFromParentAndCleanup(true);
        fforward_.reset();
    }
    AnimatedMenuScene* clip = AnimatedMenuScene::create();
    if (!clip) return nullptr;
    clip->frameDuration = 1.0f / 120.0f;
    clip->useZippedMenu("fforward.zip");
    for (const auto& item : clip->getTimeline()) {
        if (item) item->extraScaleY = 1.1f;
    }
    fforward_ = clip;
    if (hudNode_) hudNode_->addChild(clip);
    return clip;
}

float PlanetEngine::getEffectiveScale() {
    const engine::Point a = nodeToWorld(engine::Point(0.0f, 0.0f));
    const engine::Point b = nodeToWorld(engine::Point(1.0f, 0.0f));
    return b.x - a.x;
}

void PlanetEngine::onEnter() {
    AbstractScene::onEnter();
    if (SHOULD_PRESTIGE) {
        if (parent()) parent()->setVisible(false);
        return;
    }
    audio()->setBackgroundMusicVolume(clickblockCount_ < 1 ? 1.0f : 0.5f);
    prestigePopupPushed_ = false;
    if (swapRequestedOnReturn_) {
        swapRequestedOnReturn_ = false;
        setState(PlanetEngineStateNS::TRANSITION);
        onShowTransition();
        doSwap();
    }
    if (frameCount_ < 2) return;
    if (!DID_BACKGROUND) {
        whatHappenedWhileWeWereJerkingAbout(false);
        applyReward();
    } else if (applyIdleEarnings()) {
        InAppMessageManager::IAM_BLOCKED = false;
        setState(PlanetEngineStateNS::WAITING);
    } else {
        FINISHED_ANIMATED_INTRO = true;
    }
}

void PlanetEngine::onExit() {
    AbstractScene::onExit();
    if (exitKeepsMusic_) {
        exitKeepsMusic_ = false;
        return;
    }
    audio()->setBackgroundMusicVolume(0.5f);
}

void PlanetEngine::onEnterTransitionDidFinish() {
    AbstractScene::onEnterTransitionDidFinish();
    engine::Director::shared().setProjection(engine::Director::Projection::ThreeD);
}

void PlanetEngine::onReplaceSceneFadeComplete() { AbstractScene::onReplaceSceneFadeComplete(); }

void PlanetEngine::onResize() {
    if (engine::Node* host = parent()) {
        host->stopAllActions();
        const float y = host->positionY();
        host->setPositionY(0.0f);
        AbstractScene::onResize();
        host->setPositionY(y);
    } else {
        AbstractScene::onResize();
    }
    if (backgroundLayer_) backgroundLayer_->onResize();
    if (hud_) hud_->onResize();
    if (comboMenu_) comboMenu_->onResize();
    if (blackBacking_) {
        // The layer hangs from its top edge (anchor (0, 1)).
        blackBacking_->setPositionY(backgroundLayer_ ? -60.0f : -1000.0f);
    }
}

void PlanetEngine::onOrbChange() {
    labelsDirty_ = true;
    VyrAddGladionPopup::ORB_CHANGE = true;
}

void PlanetEngine::setAppBecomeActive() { hasFocus_ = true; }

void PlanetEngine::setAppResignActive() {
    hasFocus_ = false;
    didLoseFocus_ = true;
}

void PlanetEngine::keyForwardClicked() {}
void PlanetEngine::keyLeftClicked() {}
void PlanetEngine::keyRightClicked() {}

// ---------------------------------------------------------------------------------------------
// Frame loop and states
// ---------------------------------------------------------------------------------------------

void PlanetEngine::update(float dt) {
    trace("cloudOverwrite");
    if (CONTINUE_OVERWRITE_SAVE) {
        CONTINUE_OVERWRITE_SAVE = false;
        cloudContinueOverwrite();
    }
    if (CANCEL_OVERWRITE_SAVE) {
        CANCEL_OVERWRITE_SAVE = false;
        cloudCancelOverwrite();
    }
    trace("restart");
    if (SHOULD_RESTART_GAME) {
        RESTARTING = true;
        SHOULD_RESTART_GAME = false;
        doResetGameOnCloudSync();
        doDie();
        replaceSceneWithFadeOut(createAbstractSceneByName("planetUnloadingScene"));
        return;
    }
    trace("prestige");
    if (SHOULD_PRESTIGE) {
        SHOULD_PRESTIGE = false;
        doDie();
        VyrDialoguePage::DIALOGUE = "VyrPrePrestigeAnnouncement";
        VyrDialoguePage::NEXT_PAGE = "prestige";
        replaceScene(createAbstractSceneByName("dialogue"));
        return;
    }
    trace("unmute");
    if (PENDING_UNMUTE) {
        PENDING_UNMUTE = false;
        loopRefreshRequest_ = true;
        loopSoundsPaused_ = false;
        updateLoopSoundsVolume();
    }
    trace("cloudAlert");
    const int alert = CloudSaveManager::sharedManager()->alertTypeOnScreen();
    if (alert >= 1 && !ALERT_BLOCKING) {
        ALERT_BLOCKING = true;
        setState(PlanetEngineStateNS::WAITING);
        increaseClickblock();
    } else if (alert < 1 && ALERT_BLOCKING) {
        ALERT_BLOCKING = false;
        decreaseClickblock();
        if (state_ == PlanetEngineStateNS::WAITING) addGladionDue_ = true;
    }
    trace("iamTapBlock");
    if (IAM_TAP_BLOCKED && TAP_BLOCK_CHECK_FRAME < frameCount_) {
        IAM_TAP_BLOCKED = false;
        if (parent()) parent()->setVisible(true);
        if (InAppMessageManagerBridge::sharedManager()->IAMRemainingOnStack() > 0 &&
            InAppMessageManager::sharedManager()->canShowCurrentPage()) {
            InAppMessageManagerBridge::sharedManager()->showNext();
        }
    }
    trace("iamOnScreen");
    if (IAM_ON_SCREEN) {
        if (state_ != PlanetEngineStateNS::WAITING) {
            setState(PlanetEngineStateNS::WAITING);
            // The message takes a block only when nothing held one; it gives back only its own.
            if (clickblockCount_ < 1) {
                increaseClickblock();
                iamHoldsBlock_ = true;
            }
        }
        if (IAM_DISMISSED && state_ == PlanetEngineStateNS::WAITING) {
            if (iamHoldsBlock_ && clickblockCount_ >= 1) decreaseClickblock();
            iamHoldsBlock_ = false;
            IAM_ON_SCREEN = false;
            IAM_DISMISSED = true;
            iamSoundRequest_ = true;
        }
    }
    trace("counters");
    ++frameCount_;
    ++stateFrameCount_;
    prestigeRunSeconds_ += dt;
    if (bossClock_ >= 0.0f) bossClock_ += dt;
    trace("gamepad");
    if (KGamepad* pad = KGamepad::get(0)) {
        if (pad->isDown(6) && frameCount_ % 2 == 0) {
            const float w = static_cast<float>(getTargetWidth());
            const float h = static_cast<float>(getTargetHeight());
            const float r1 = static_cast<float>(MathUtil::random());
            const float r2 = static_cast<float>(MathUtil::random());
            queueGamepadTap(engine::Point(w * 0.5f + w * 0.1f * (r1 - 0.5f), h * 0.6f + w * 0.1f * (r2 - 0.5f)));
        }
        pad->update();
    }
    trace("touchBlock");
    TOUCH_BLOCK_IS_SELECTED = false;
    if (clickblockLayer_) {
        if (engine::ImageButton* block = clickblockLayer_->getButtonByName("clickblock")) {
            if (block->isSelected()) {
                TOUCH_BLOCK_IS_SELECTED = true;
                TOUCH_BLOCK_GLOBAL_POS = block->position();
            }
        }
    }
    trace("dispatch");
    switch (state_) {
        case PlanetEngineStateNS::NORMAL: updateStateNormal(dt); break;
        case PlanetEngineStateNS::TRANSITION: updateStateTransition(dt); break;
        case PlanetEngineStateNS::POWER: updateStatePower(dt); break;
        case PlanetEngineStateNS::RANK_UP: updateStateRankUp(dt); break;
        case PlanetEngineStateNS::QUEST_NOTIFICATION: updateStateQuestNotification(dt); break;
        case PlanetEngineStateNS::WAITING: updateStateWaiting(dt); break;
        default: break;
    }
    trace("loopVolumes");
    if (loopRefreshRequest_ || frameCount_ % 5 == 0) {
        loopRefreshRequest_ = false;
        updateLoopSoundsVolume();
    }
    trace("iamSound");
    if (iamSoundRequest_) {
        iamSoundRequest_ = false;
        playGameSound(SoundTypeNS::WHOOSHUP3, false, 1.0f, 0.8f);
    }
    trace("tapHint");
    if (state_ == PlanetEngineStateNS::NORMAL || state_ == PlanetEngineStateNS::POWER) {
        updateTapHint();
        updateTapScope(dt);
    }
    trace("upload");
    if (frameCount_ % 60 == 0) uploadIfNecessary(true);
    trace("lastUpdateTime");
    lastUpdateTime_ = NumberUtil::getCurrentTime();
}

void PlanetEngine::setState(int state) {
    const auto next = static_cast<PlanetEngineStateNS::PlanetEngineState>(state);
    if (next == state_) return;
    const auto left = state_;
    state_ = next;
    stateFrameCount_ = 0;
    if (next == PlanetEngineStateNS::NORMAL && clickblockCount_ <= 0) {
        loopRefreshRequest_ = false;
        loopSoundsPaused_ = false;
    }
    if (left == PlanetEngineStateNS::WAITING && starterPackOpenTime_ >= 1) {
        lastUpdateTime_ = starterPackOpenTime_;
        starterPackOpenTime_ = 0;
        whatHappenedWhileWeWereJerkingAbout(false);
        applyReward();
    }
}

void PlanetEngine::increaseClickblock() {
    ++clickblockCount_;
    CRATES_POPUP_DISMISSED = true;
    QUESTS_POPUP_DISMISSED = true;
    shouldMoveBack_ = true;
    onPopupClosed(nullptr);
    if (clickblockLayer_) clickblockLayer_->setVisible(true);
    POPPED = true;
    audio()->setBackgroundMusicVolume(0.5f);
}

void PlanetEngine::decreaseClickblock() {
    if (!DebugManager::check(clickblockCount_ > 0, "a click block released twice")) return;
    --clickblockCount_;
    if (clickblockCount_ == 0) {
        if (clickblockLayer_) clickblockLayer_->setVisible(false);
        POPPED = false;
        if (!DID_PRESTIGE) audio()->setBackgroundMusicVolume(1.0f);
    }
    iamOfferFrame_ = frameCount_ + 97;
}

void PlanetEngine::updateTimescale() {
    const float base = (POPPED || GAME_IS_DOWN) ? 0.5f : 1.0f;
    if (animatedIntro_ && frameCount_ <= 54) {
        const float ramp = std::min(1.0f, std::max(0.0f, (static_cast<float>(frameCount_) - 45.0f) / 10.0f));
        TIMESCALE = (0.1f + 0.9f * ramp) * base;
    } else {
        TIMESCALE = base;
    }
}

void PlanetEngine::updateStateTransition(float) {
    if (!transitionClip_) {
        if (backgroundLayer_) backgroundLayer_->update(kFrame);
        updateGladions();
    } else {
        QuillanMenuScene* clip = transitionClip_.get();
        const int frame = clip->currentFrame();
        const int blockEnd = clip->getFrameByLabel("clickblock_end");
        const bool ended = frame >= clip->totalFrames() || (blockEnd >= 0 && frame == blockEnd + 2);
        if (clip->currentFrameLabel() == "clickblock_start" && !clickblockOnTransition_) {
            clickblockOnTransition_ = true;
            increaseClickblock();
        }
        const int swapEnd = clip->getFrameByLabel("swap_end");
        if (!swapped_ && (ended || (swapEnd >= 0 && frame >= swapEnd))) doSwap();
        if (backgroundLayer_) backgroundLayer_->update(kFrame);
        updateGladions();
        if (!ended) return;
    }
    if (transitionClip_) {
        transitionClip_->removeFromParentAndCleanup(true);
        transitionClip_.reset();
    }
    if (clickblockOnTransition_) {
        clickblockOnTransition_ = false;
        decreaseClickblock();
    }
    DebugManager::check(swapped_, "a transition ended without its swap");
    doSave();
    setState(PlanetEngineStateNS::NORMAL);
    onBeginArea();
}

void PlanetEngine::updateStatePower(float) {
    QuillanMenuScene* clip = powerAnnouncement_.get();
    const bool nearEnd = !clip || clip->currentFrame() >= clip->totalFrames() - 17;
    const bool ended = !clip || clip->currentFrame() >= clip->totalFrames() - 2;
    if (stateFrameCount_ <= 17) updateButtons();
    updateGladionUpgradeTells();
    if (nearEnd && clickblockOnPowerAnnouncement_) {
        clickblockOnPowerAnnouncement_ = false;
        decreaseClickblock();
    }
    if (!ended) return;
    if (powerAnnouncement_) {
        powerAnnouncement_->removeFromParentAndCleanup(true);
        powerAnnouncement_.reset();
    }
    setState(PlanetEngineStateNS::NORMAL);
    if (clickblockOnPowerAnnouncement_) {
        clickblockOnPowerAnnouncement_ = false;
        decreaseClickblock();
    }
    doAbility(announcedAbility_);
    objectives()->addToValueForStat(1, StatTypeNS::POWERS_USED);
    if (powerAttack_ && powerAttack_->wantsPreWhiteout()) doWhiteout();
}

void PlanetEngine::updateStateRankUp(float) {
    if (stateFrameCount_ == 1) {
        moveGameBack(true);
        increaseClickblock();
        updateTimescale();
        powerButtonRefresh_ = true;
        updatePowerButtonTells();
        if (overlayNode_) {
            QuillanMenuScene* clip = QuillanMenuScene::create();
            if (clip) {
                clip->useZippedMenu("VyrShieldUpgrade.zip");
                const long rank = static_cast<long>(player()->getRank());
                clip->setStringForText(StringUtil::formatString("%ld", rank - 1), "level_txt_old");
                clip->setStringForText(StringUtil::formatString("%ld", rank), "level_txt_new");
                engine::Point at = clip->position();
                engine::Node* shield = hud_ ? hud_->getChildByName("shield_btn") : nullptr;
                if (shield && shield->parent()) {
                    const engine::Point local =
                        clip->worldToNode(shield->parent()->nodeToWorld(shield->position()));
                    at = engine::Point(at.x + (local.x - 72.0f) * clip->scaleX(),
                                       at.y + (local.y - 1012.0f) * clip->scaleY());
                }
                clip->setPosition(at);
                clip->commitLabels();
                overlayNode_->addChild(clip);
                const float hold = static_cast<float>(clip->totalFrames()) / 60.0f - 0.8f;
                clip->runAction(engine::Sequence::create(
                    {engine::Delay::create(std::max(0.0f, hold)),
                     engine::Call::create([] {
                         if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->onPlayLevelUpFlashSound();
                     }),
                     engine::Delay::create(0.8f), engine::RemoveSelf::create()}));
                shieldUpgrade_ = clip;
            }
        }
        playGameSound(SoundTypeNS::LEVELUP_FULL, false, 1.0f, 0.7f);
    }
    updateParticles();
    if (stateFrameCount_ == 188) {
        shieldUpgrade_.reset();
        updatePopups();
        decreaseClickblock();
        updateTimescale();
        powerButtonRefresh_ = true;
        updatePowerButtonTells();
        setState(PlanetEngineStateNS::NORMAL);
    }
}

void PlanetEngine::releaseQuestDropDown() {
    dismissClip(questDropDown_);
}

engine::Point PlanetEngine::questDropDownTarget(float lift) {
    const float topMargin = VyrHud::TOP_MARGIN;
    const engine::Point screen(getTargetWidth() * 0.5f, getTargetHeight() - topMargin + lift);
    const engine::Point world = nodeToWorld(screen);
    return overlayNode_ ? overlayNode_->worldToNode(world) : world;
}

void PlanetEngine::flickQuestDropDown() {
    QuillanMenuScene* drop = questDropDown_.get();
    drop->stopAllActions();
    if (engine::ImageButton* button = drop->getButtonByName("questNotification_btn")) button->setEnabled(false);
    drop->setDelegate(nullptr);
    const engine::Point off = questDropDownTarget(0.0f);
    drop->runAction(engine::Sequence::create(
        {engine::ExpoIn::create(engine::MoveTo::create(1.0f / 3.0f, engine::Point(off.x, off.y + 200.0f))),
         engine::RemoveSelf::create()}));
    stateFrameCount_ = 125;
}

void PlanetEngine::updateStateQuestNotification(float) {
    if (stateFrameCount_ == 1) {
        const int slot = completedQuestSlot_;
        const std::string name = StringUtil::toUpperCase(objectives()->getObjectiveName(slot));
        const std::string xp = objectives()->getXP(slot);
        const int diamonds = objectives()->getReward(slot);
        moveGameBack(true);
        increaseClickblock();
        updateTimescale();
        completedQuestSlot_ = 0;
        powerButtonRefresh_ = true;
        updatePowerButtonTells();
        loopRefreshRequest_ = false;
        loopSoundsPaused_ = true;
        playGameSound(SoundTypeNS::FANFARE6, false, 0.89f, 1.0f);
        if (questDropDown_) {
            questDropDown_->unscheduleAll();
            releaseQuestDropDown();
        }
        if (overlayNode_) {
            QuillanMenuScene* drop = QuillanMenuScene::create();
            if (drop) {
                drop->useZippedMenu("VyrQuestDropDown.zip");
                drop->hideChildByName("progressBar_number_txt");
                drop->setStringForText(name, "progressBar_txt");
                drop->setStringForText(xp, "xpReward_txt");
                drop->setStringForText(diamonds >= 1 ? StringUtil::formatString("%d", diamonds) : " ",
                                       "CurrencyReward_txt");
                drop->toggleChildByName("diamond_icon", diamonds > 0);
                drop->setStringForText(
                    LanguageManager::sharedManager()->getText("questDropDown.questTitle", "QUEST COMPLETE!"),
                    "questTitle");
                const engine::Point target = questDropDownTarget(6.0f);
                drop->setPosition(engine::Point(target.x, target.y + 200.0f));
                drop->setScale(getEffectiveScale());
                if (AnimatedMenuScene* spangs = AnimatedMenuScene::create()) {
                    spangs->useZippedMenu("VyrRewardSpangs.zip");
                    spangs->setPosition(engine::Point(0.0f, 0.0f));
                    spangs->setScale(0.7f);
                    spangs->looping = true;
                    spangs->play();
                    drop->addChild(spangs);
                }
                drop->runAction(engine::ElasticOut::create(engine::MoveTo::create(0.5f, target), 1.2f));
                drop->setDelegate(this);
                overlayNode_->addChild(drop);
                questDropDown_ = drop;
                questDropDownButtonHeld_ = false;
            }
        }
    }
    if (questDropDown_) {
        if (engine::ImageButton* button = questDropDown_->getButtonByName("questNotification_btn")) {
            const bool held = button->isSelected();
            if (held != questDropDownButtonHeld_) {
                questDropDownButtonHeld_ = held;
                questDropDownButtonPos_ = button->nodeToWorld(engine::Point());
            }
            if (held) {
                --stateFrameCount_;
                const engine::Point now = button->nodeToWorld(engine::Point());
                if (now.y - questDropDownButtonPos_.y > 5.0f) flickQuestDropDown();
            }
        }
    }
    if (stateFrameCount_ >= 130) {
        updatePopups();
        decreaseClickblock();
        updateTimescale();
        powerButtonRefresh_ = true;
        updatePowerButtonTells();
        setState(PlanetEngineStateNS::NORMAL);
        if (questDropDown_ && questDropDown_->parent() && questDropDown_->runningActionCount() == 0) {
            const engine::Point off = questDropDownTarget(0.0f);
            questDropDown_->runAction(engine::Sequence::create(
                {engine::Delay::create(1.0f / 3.0f),
                 engine::ExpoIn::create(engine::MoveTo::create(0.5f, engine::Point(off.x, off.y + 200.0f))),
                 engine::RemoveSelf::create()}));
        }
    }
}

void PlanetEngine::updateStateWaiting(float dt) {
    if (backgroundLayer_) backgroundLayer_->update(kFrame);
    updateGladions();
    updateParticles();
    updateBossNotifier();
    if (enemy_) enemy_->update(kFrame);
    if (fforward_) {
        fforward_->frameDuration = preRunPopupShown_ ? 1.0f / 120.0f : 0.02f;
        fforward_->update(dt);
        if (backgroundNode_) backgroundNode_->setVisible(fforward_->currentFrame() > 96);
        if (fforward_->currentFrameLabel() == "loop") fforward_->gotoAndPlay(1);
        if (!preRunPopupShown_ && VyrEngineScene::INSTANCE) VyrEngineScene::INSTANCE->setSkipBlurCount(1);
        if (preRunPopupShown_ && fforward_->currentFrame() >= fforward_->totalFrames()) {
            fforward_->removeFromParentAndCleanup(true);
            fforward_.reset();
            FINISHED_ANIMATED_INTRO = true;
        }
    }
    if (areaAnnouncement_ && areaAnnouncement_->isVisible()) {
        areaAnnouncement_->update(kFrame);
        if (areaAnnouncement_->currentFrame() == areaAnnouncement_->totalFrames()) hideAreaAnnouncement();
    }
    if (hud_) hud_->updateOptimisations();
    if (clickblockCount_ <= 0) {
        setState(PlanetEngineStateNS::NORMAL);
        if (fforward_) {
            fforward_->frameDuration = 1.0f / 130.0f;
            fforward_->gotoAndPlay(1);
        }
        if (backgroundNode_) backgroundNode_->setVisible(true);
    }
}

void PlanetEngine::onShowTransition() {
    removeTapScope();
    VyrEventTrackingManager::sharedManager()->updatePeriodicBrazeAttributes();
    closeAllTopMenus();
}

void PlanetEngine::doSwap() {
    for (auto& target : solvaneTargets_) {
        if (target) target->reset();
    }
    pickChoreographedLocation();
    enemies()->generateChoreographedEnemySequence();
    swapped_ = true;
    areaIsNew_ = true;
}

void PlanetEngine::swapIfNecessary() {
    if (!swapped_) doSwap();
}

bool PlanetEngine::getIsAboutToChangeScene() {
    const int count = VyrBalancingManager::getNumEnemiesByStage(static_cast<int>(stage()));
    if (player()->getEnemyIndex() + 1 < count) return false;
    if (getIsBossStage() && !(enemy_ && enemy_->isBoss())) return false;
    return !enemy_ || enemy_->getHealthRatio() <= 0.05f;
}

void PlanetEngine::cloudContinueOverwrite() {
    if (auto* prompt = dynamic_cast<VyrCloudSavePopup*>(cloudSavePopup_.get())) prompt->promptResultContinue();
}

void PlanetEngine::cloudCancelOverwrite() {
    if (auto* prompt = dynamic_cast<VyrCloudSavePopup*>(cloudSavePopup_.get())) prompt->promptResultCancel();
}

void PlanetEngine::doResetGameOnCloudSync() {
    player()->disableFlush(2, true);
    VyrGameManager::sharedManager()->reset();
    characters()->reset();
    enemies()->reset();
    for (int hero = 1; hero <= 5; ++hero) balancing()->invalidateGladion(static_cast<GladionNS::Gladion>(hero));
    VyrIslandManager::sharedManager()->invalidate();
    player()->disableFlush(2, false);
    player()->getCloudUUID(true);
    player()->setCloudSaveAccepted();
    player()->setNeedsFlush();
    player()->flushIfNecessary();
    VyrGameManager::sharedManager()->init();
    characters()->init();
    player()->resetCloudSaveSynced();
}

void PlanetEngine::doDie() {
    unscheduleUpdate();
    unscheduleAll();
    setTouchEnabled(false);
    if (bossButtonMenu_) bossButtonMenu_->setDelegate(nullptr);
}

int PlanetEngine::playGameSound(SoundTypeNS::SoundType type, bool loop, float pitch, float volume) {
    if (state_ == PlanetEngineStateNS::NORMAL && (clickblockCount_ > 0 || fforward_) &&
        std::find(suppressedSounds_.begin(), suppressedSounds_.end(), type) != suppressedSounds_.end()) {
        return 0;
    }
    if (pitch <= 0.0f) pitch = 1.0f + (static_cast<float>(MathUtil::random()) - 0.5f) * 0.1f;
    const int id = audio()->playSound(type, loop, pitch, 0.0f, 1.0f, false);
    audio()->setVolumeForEffect(id, volume);
    return id;
}

int PlanetEngine::playNonInterruptibleSound(SoundTypeNS::SoundType type, bool loop, float pitch, float volume) {
    const int id = audio()->playSound(type, loop, pitch, 0.0f, volume, true);
    audio()->setVolumeForEffect(id, loopSoundsSilent_ ? 0.0f : volume);
    return id;
}

void PlanetEngine::stopNonInterruptibleSound(int effectId) {
    audio()->unlockSourceIndexForSoundId(effectId);
    audio()->stopEffect(effectId);
}

void PlanetEngine::pauseLoopSounds(bool refresh) {
    loopRefreshRequest_ = refresh;
    loopSoundsPaused_ = true;
}

void PlanetEngine::resumeLoopSounds(bool refresh) {
    loopRefreshRequest_ = refresh;
    loopSoundsPaused_ = false;
}

void PlanetEngine::stopLoopSounds() {
    loopRefreshRequest_ = false;
    loopSoundsPaused_ = false;
    if (powerAttack_) powerAttack_->stopSoundLoop();
    for (int* id : {&bossLoopSoundId_, &locationLoopSoundId_}) {
        if (*id > 0) {
            stopNonInterruptibleSound(*id);
            *id = 0;
        }
    }
}

void PlanetEngine::updateLoopSoundsVolume() {
    const bool covered = clickblockCount_ > 0 || fforward_;
    if (covered) {
        loopSoundsPaused_ = true;
        loopRefreshRequest_ = false;
    }
    const bool silent = loopSoundsPaused_ || covered;
    if (silent == loopSoundsSilent_) return;
    loopSoundsSilent_ = silent;
    const float v = silent ? 0.0f : 1.0f;
    if (powerAttack_) powerAttack_->setSoundLoopEffectVolume(v);
    if (bossLoopSoundId_ > 0) audio()->setVolumeForEffect(bossLoopSoundId_, v * 0.5f);
    if (locationLoopSoundId_ > 0) audio()->setVolumeForEffect(locationLoopSoundId_, v);
}

MusicTypeNS::MusicType PlanetEngine::getTargetMusicType() {
    return getIsReadyToPrestige() ? MusicTypeNS::DNB : MusicTypeNS::ELECTRO;
}

void PlanetEngine::doSave() {
    if (rewardGiven_) return;
    trace("doSave");
    VyrEventTrackingManager::sharedManager()->updatePeriodicBrazeAttributes();
    cloud()->update();
    updateUserData();
    player()->updateLastSaveTimestamp();
    player()->flushIfNecessary();
    uploadIfNecessary(false);
}

void PlanetEngine::updateUserData() {
    BigNumber* current = BigNumber::create();
    current->setValue(static_cast<double>(stage()));
    player()->setStage(current);
    player()->setSequence(getEnemySequence());
    player()->setEnemyIndex(player()->getEnemyIndex());
    player()->setCurrentEnemy(enemy_ ? static_cast<int>(enemy_->getType()) : 0);
    if (BigNumber* health = VyrGameManager::sharedManager()->getRemainingHealthForEnemy()) {
        player()->setRemainingHealthForEnemy(health);
    }
    player()->setCurrentLocation(VyrLocationManager::sharedManager()->getCurrentLocation());
    for (GladionNS::Gladion hero : characters()->getGladionSequence()) {
        player()->setLevelForGladion(hero, characters()->getLevelForGladion(hero));
    }
}

void PlanetEngine::uploadIfNecessary(bool forceCheck) {
    if (characters()->getGladionCount() < 1) return;
    const bool canSave = cloud()->getCanWeSave();
    const bool goodTime = cloud()->getIsGoodTimeToUpload(forceCheck);
    if (canSave && goodTime) {
        player()->mergeGoogleAndUserUUID(true);
        const std::string name = cloud()->getLocalZipFileName() + ".zip";
        const std::string path = FileUtil::getWritablePath(false) + "_zips/" + name;
        auto localCopy = [&]() { return FileUtil::getFileSize(path) > 0 ? name : std::string(); };
        std::string zip = localCopy();
        if (VyrCloudSaveManager::PLEASE_UPLOAD_NOW || zip.empty()) {
            cloud()->saveToLocal("");
            zip = localCopy();
        }
        if (!zip.empty() && cloud()->getCloudID().size() == 36) cloud()->uploadToCloud(zip);
    }
    if (!canSave) cloud()->attemptToResolveKeyInfo(false);
}

// ---------------------------------------------------------------------------------------------
// Normal state
// ---------------------------------------------------------------------------------------------

void PlanetEngine::updateStateNormal(float dt) {
    nextEnemyAfterKill_ = false;
    bool heroChange = false;

    trace("iamOffer");
    if (frameCount_ == iamOfferFrame_) {
        InAppMessageManagerBridge* bridge = InAppMessageManagerBridge::sharedManager();
        InAppMessageManager* messages = InAppMessageManager::sharedManager();
        if (messages->displayPreferenceCurrentPage() == bridge->preferenceNow() && messages->canShowCurrentPage()) {
            bridge->showNext();
        }
    }

    trace("touches");
    doUseTouches();
    AbstractScene::update(dt);
    if (hud_) hud_->update(dt);
    if (starterPackFlag_) updateStarterPackUI();

    trace("firstFrame");
    if (frameCount_ == 1) {
        decreaseClickblock();
        const bool prestiged = DID_PRESTIGE;
        DID_PRESTIGE = false;
        if (prestiged) {
            setLayersVisible(true);
            loopRefreshRequest_ = true;
            loopSoundsPaused_ = true;
            exitKeepsMusic_ = true;
            if (engine::Scene* island = createAbstractSceneByName("sunmere")) {
                engine::Director::shared().pushScene(island);
            }
            justPrestiged_ = true;
        }
    }

    trace("connectionNotice");
    bool known = true;
    if (!VyrInternetNoticePopup::INTERNET_CHECK_DONE) {
        LanguageManager* language = LanguageManager::sharedManager();
        const std::string country = player()->getLastDetectedCountry();
        const bool gdpr = language->isGDPRLocale(country);
        const std::string code = language->getCountryCode();
        const bool undetermined = code == "--";
        if ((undetermined || !(player()->hasPrivacyPopupTriggered() && gdpr)) &&
            !VyrInternetNoticePopup::DISPLAYED && VyrInternetNoticePopup::ENABLED && country.empty()) {
            doShowNoInternetPopup();
        }
        if (!undetermined) VyrInternetNoticePopup::INTERNET_CHECK_DONE = true;
        known = code.size() == 2 && code != "--";
    }

    trace("gdprRegion");
    bool reconsent = false;
    if (!VyrInternetNoticePopup::ENTER_GDPR_REGION_CHECK_DONE) {
        LanguageManager* language = LanguageManager::sharedManager();
        language->resetCountryCode();
        const std::string code = language->getCountryCode();
        reconsent = language->isGDPRLocale(code) && !player()->hasSeenPrivacySettingsMenu() &&
                    player()->hasPrivacyPopupTriggered();
        VyrInternetNoticePopup::ENTER_GDPR_REGION_CHECK_DONE = true;
    }

    trace("privacyOrCloud");
    if (known && (!player()->hasPrivacyPopupTriggered() || reconsent)) {
        int startFrame = 0;
        if (reconsent) {
            player()->setPrivacySettingPerformance(false);
            player()->setPrivacySettingTargetedAds(false);
            player()->setGDPROptedIn(false);
            startFrame = 2;
        }
        if (engine::Node* popup = peers().createPrivacyPopup ? peers().createPrivacyPopup(startFrame) : nullptr) {
            displayPopup(popup);
            setState(PlanetEngineStateNS::WAITING);
        }
    } else {
        if (stateFrameCount_ >= 61 && stateFrameCount_ % 60 == 0) {
            if (!player()->isCloudSaveAccepted()) {
                VyrCloudSavePopup::WANTS_TO_BE_SHOWN = true;
            } else if (player()->getCloudSaveEnabled() && cloud()->isProbablyNotMaster()) {
                VyrCloudSavePopup::WANTS_TO_BE_SHOWN = true;
                player()->setCloudSaveEnabled(false);
            } else if (player()->getCloudSaveEnabled()) {
                cloud()->followUpIfNecessary();
            }
        }
        if (VyrCloudSavePopup::WANTS_TO_BE_SHOWN) {
            doShowCloudSavePopup();
            if (VyrCloudSaveManager::PLEASE_UPLOAD_NOW) {
                updateUserData();
                doSave();
            }
        }
    }

    trace("idleEarnings");
    if (DID_BACKGROUND || frameCount_ == 1) {
        if (applyIdleEarnings()) {
            setState(PlanetEngineStateNS::WAITING);
            return;
        }
    }

    trace("firstFrameMarks");
    if (frameCount_ == 1) {
        player()->updateLastSaveTimestamp();
        postPrestigeMode_ = justPrestiged_ ||
                            (VyrBalancingManager::getPrestigeCount() >= 1 && characters()->getGladionCount() < 1);
        justPrestiged_ = false;
    }

    trace("fforward");
    if (fforward_) {
        fforward_->setVisible(true);
        fforward_->update(dt);
        if (fforward_->currentFrame() >= fforward_->totalFrames()) {
            fforward_->removeFromParentAndCleanup(true);
            fforward_.reset();
            FINISHED_ANIMATED_INTRO = true;
            if (clickblockCount_ < 1) {
                loopRefreshRequest_ = false;
                loopSoundsPaused_ = false;
            }
        }
    }

    trace("areaAnnouncementDue");
    if (areaAnnouncementDue_ && (!fforward_ || fforward_->currentFrame() > fforward_->totalFrames() - 6)) {
        showAreaAnnouncement();
        areaAnnouncementDue_ = false;
    }

    if (stateFrameCount_ == 3) playGameSound(SoundTypeNS::EXPLOSION_WIND, false, 1.0f, 1.0f);

    trace("moveBack");
    if (shouldMoveBack_) {
        shouldMoveBack_ = false;
        hideMenuBarClickblock();
        moveGameBack(false);
    }

    trace("crates");
    SOLVANE_CHARGES_CHANGED = false;
    if (backgroundLayer_) backgroundLayer_->update(kFrame);
    updateCrates();

    trace("superAttackCountdown");
    if (solvaneCountdown_ >= 1 && !solvaneRunning_) {
        --solvaneCountdown_;
        if (solvaneCountdown_ == 0) triggerSolvane();
    }

    trace("requests");
    if (CRATE_REWARD_WAITING) {
        CRATE_REWARD_WAITING = false;
        moveGameBack(true);
        if (engine::Scene* reward = createAbstractSceneByName("crateRewardPopup")) {
            engine::Director::shared().pushScene(reward);
        }
    }
    if (heroAdded) {
        heroAdded = false;
        for (auto& runner : runnerList_) {
            if (runner) runner->updateStartDelay();
        }
        labelsDirty_ = true;
        heroChange = true;
    }
    if (CREDITS_CHANGED) {
        CREDITS_CHANGED = false;
        onOrbChange();
    }
    if (GLADION_UPGRADED) {
        GLADION_UPGRADED = false;
        for (GladionNS::Gladion hero : characters()->getGladionSequence()) {
            auto found = runners_.find(hero);
            if (found == runners_.end() || !found->second) continue;
            engine::Node* clip = found->second->getScene();
            if (characters()->getLevelForGladion(hero) >= 1 && clip && !clip->isVisible()) clip->setVisible(true);
        }
        onOrbChange();
        heroChange = true;
    }
    GLADION_DPS_CHANGED = false;
    GLADION_UPDATED = false;
    if (GLADION_ABILITY_UPGRADED) {
        GLADION_ABILITY_UPGRADED = false;
        onOrbChange();
    }
    SHOULD_UPDATE_ABILITY = false;

    trace("popupsAndScenes");
    updatePopups();
    updateScenes();
    if (state_ != PlanetEngineStateNS::NORMAL) return;

    trace("targets");
    if (enemy_ && enemy_->isBoss() && enemy_->getRemainingHealth()->isLessThanOrEqualToZero()) {
        destroyAllGladionTargets();
        if (solvaneButton_) solvaneButton_->setVisible(false);
    }
    updateTargetObjects();

    trace("superAttackSpecial");
    updateSolvaneSpecial();

    trace("transition");
    if (transitionClip_) {
        DebugManager::check(false, "a transition clip found in the normal state");
        setState(PlanetEngineStateNS::TRANSITION);
        return;
    }

    trace("restartKill");
    if ((RESTARTING || !VyrCloudSaveManager::MASTER_CLOUD_ID.empty()) && enemy_) enemy_->die();

    trace("enemyStep");
    if (!isBossFailNotifierShown()) {
        if (!updateEnemyStep(dt)) return;
    }

    trace("heroes");
    updateGladions();
    updateGladionUpgradeTells();
    updatePowerButtonTells();
    updateParticles();
    for (auto it = transientClips_.begin(); it != transientClips_.end();) {
        QuillanMenuScene* clip = it->get();
        if (clip && clip->currentFrame() >= clip->totalFrames()) {
            clip->removeFromParentAndCleanup(true);
            it = transientClips_.erase(it);
        } else {
            ++it;
        }
    }

    trace("buttons");
    updateButtons();
    updateAchievements();
    updateGladionDamage();
    updateGladionAbilities();
    updateWhiteout();
    VyrDPSManager::sharedManager()->reduceDPSRate();
    if (shakeStrength_ != 0.0f) updateScreenShake();
    if (comboMenu_) comboMenu_->update(dt);

    trace("areaAnnouncement");
    if (!areaAnnouncementShown_ && !postPrestigeMode_ && clickblockCount_ < 1 &&
        (!animatedIntro_ || stateFrameCount_ == 52)) {
        showAreaAnnouncement();
    }

    trace("gameOpen");
    if (!GAME_START && VyrHud::HUD_CURRENT_PAGE == "engine" && DeepLinkingUtil::DEEP_LINK_URL_PATH.empty()) {
        GAME_START = true;
        VyrEventTrackingManager::sharedManager()->trackBrazeEventWithParameters("game_open", {});
    }

    trace("deepLink");
    if (!fforward_ && FINISHED_ANIMATED_INTRO && !DeepLinkingUtil::DEEP_LINK_URL_PATH.empty()) onDeepLinkSet();

    trace("postPrestige");
    if (stateFrameCount_ == 56 && postPrestigeMode_ && VyrCloudSaveManager::MASTER_CLOUD_ID.empty() && !RESTARTING) {
        postPrestigeMode_ = false;
        if (hud_) {
            objectives()->setCurrentValueForStat(0, static_cast<StatTypeNS::StatType>(35));
            objectives()->updateImmediately();
            if (player()->getHasSeenTutorial(602) && !player()->getHasSeenTutorial(603)) {
                const int shards = VyrAbilityManager::sharedManager()->getShards(406);
                if (shards <= 63) {
                    CrateReward reward;
                    reward.abilities.push_back(AbilityReward{static_cast<AbilityNS::Ability>(406), 64 - shards});
                    reward = VyrCrateManager::sharedManager()->sanitiseReward(reward, false);
                    VyrCrateManager::sharedManager()->applyReward(reward, "");
                    VyrAbilityManager::sharedManager()->activateAbility(406);
                }
            }
            hud_->showPreRunPopup();
        }
        return;
    }

    trace("addGladionPopup");
    if (stateFrameCount_ == 1 && !postPrestigeMode_ && addGladionDueFirstFrame_) {
        addGladionDueFirstFrame_ = false;
        if (getShouldShowAddGladionPopup()) {
            doShowAddGladionPopup();
            addGladionDue_ = false;
        }
    }
    if (addGladionDue_ && getShouldShowAddGladionPopup()) {
        doShowAddGladionPopup();
        addGladionDue_ = false;
    }

    trace("tutorial");
    const int tutorial = chooseTutorial();
    if (tutorial != 0 && clickblockCount_ < 1 && !fforward_ && !IAM_ON_SCREEN) {
        doShowTutorialPopup(tutorial);
        if (whiteout_) {
            whiteout_->stopAllActions();
            whiteout_->setVisible(false);
        }
        whiteoutFrame_ = 0;
    }

    trace("questScan");
    scanQuests();

    trace("save");
    updateTimescale();
    updateUserData();
    if (cloud()->isDesperate() && frameCount_ - desperateSaveFrame_ >= 181 && cloud()->getCanWeSave()) {
        desperateSaveFrame_ = frameCount_;
        doSave();
    } else if (nextEnemyAfterKill_ || heroChange) {
        doSave();
    }

    trace("displaySwitch");
    if (state_ == PlanetEngineStateNS::NORMAL && !(hud_ && hud_->getIsBusy()) && !isBossFailNotifierShown() &&
        stateFrameCount_ > 60 && !solvaneRunning_ && !(enemy_ && enemy_->isBoss()) && !clickblockOnAreaAnnouncement_) {
        if (rankUpPending_) {
            rankUpPending_ = false;
            setState(PlanetEngineStateNS::RANK_UP);
        } else if (completedQuestSlot_ != 0) {
            setState(PlanetEngineStateNS::QUEST_NOTIFICATION);
        }
    }
}

int PlanetEngine::chooseTutorial() {
    VyrUserManager* user = player();
    auto shown = [user](int id) { return user->getHasSeenTutorial(id); };
    const std::int64_t s = stage();
    const int pos = VyrGameManager::sharedManager()->getPositionInStage();
    const int n = VyrBalancingManager::getNumEnemiesByStage(static_cast<int>(s));
    const bool idle = enemy_ && enemy_->getState() == 2;
    const bool bossButton = bossButtonMenu_ && bossButtonMenu_->isVisible();
    const bool prestigeButton = prestigeButton_ && prestigeButton_->isVisible();
    const bool recorded = bossButtonRecorded_;
    const std::int64_t now = NumberUtil::getCurrentTime();
    if (firstIdleTime == -1 && idle) firstIdleTime = now;
    const std::int64_t elapsed = firstIdleTime == -1 ? 0 : now - firstIdleTime;
    const bool bossStage = getIsBossStage();
    const std::int64_t prestiges = VyrBalancingManager::getPrestigeCount();
    auto firstUpgradeAffordable = [user] {
        return user->getCanAffordCredits(balancing()->getCostOfUpgradeForGladion(GladionNS::TAVO));
    };

    int chosen = 0;
    if (prestiges == 0) {
        if (s <= 1 && !shown(101) && elapsed >= 5 && !recorded) chosen = 101;
        else if (s <= 1 && shown(101) && !shown(102) && pos >= 2 && !recorded && idle) chosen = 102;
        else if (!shown(103) && elapsed >= 16 && !recorded && firstUpgradeAffordable()) chosen = 103;
        else if (shown(103) && !shown(104) && s >= 7 && characters()->getLevelForGladion(GladionNS::TAVO) <= 7 &&
                 firstUpgradeAffordable() && idle) chosen = 104;
        else if (shown(103) && !shown(150)) chosen = 150;
        else if (s >= 2 && !shown(151) && pos >= n && !recorded && idle) chosen = 151;
        else if (!shown(201) && bossStage && bossButton) chosen = 201;
        else if (shown(201) && !shown(301) && bossStage && bossButton) chosen = 301;
        else if (!shown(307) && prestigeButton && getIsReadyToPrestige()) chosen = 307;
    } else if (prestiges == 1) {
        if (!shown(711) && getIsPastBossStage() && idle && !user->getCrates().empty() && popupStack_.empty()) {
            chosen = 711;
        } else if (!shown(903) && prestigeButton && getIsReadyToPrestige()) {
            chosen = 903;
        } else if (!shown(801) && s >= 8 && idle) {
            if (hud_) hud_->setButtonEnabledByName("recycle_btn", true);
            chosen = 801;
        }
    } else if (prestiges == 2) {
        if (shown(1001) && !shown(1002) && hud_) hud_->onPowersButtonPressed();
        if (shown(1004) && !shown(1005)) chosen = 1005;
    }
    if (chosen == 0 && !shown(107) && bossFailTutorialPending_ && idle) {
        bossFailTutorialPending_ = false;
        bossFailCount_ = 0;
        chosen = 107;
    }
    if (bossFailTutorialPending_ && bossFailCount_ == 3) {
        bossFailTutorialPending_ = false;
        chosen = 107;
    }
    return chosen;
}

void PlanetEngine::scanQuests() {
    if (stateFrameCount_ < 181 || stateFrameCount_ % 60 != 3) return;
    if (clickblockCount_ >= 1 || (hud_ && hud_->getIsBusy()) || powerAttack_ || !gladionTargets_.empty() ||
        solvaneRunning_ || (enemy_ && enemy_->isBoss()) || fforward_ || DebugManager::DEBUG_SKIP_INTRO > 1) {
        return;
    }
    for (int slot = 1; slot <= VyrObjectivesManager::SLOTS; ++slot) {
        if (objectives()->getState(slot) != 1) continue;
        const std::string uid = std::to_string(objectives()->getUID(slot));
        if (announcedQuests_.count(uid) != 0) continue;
        completedQuestSlot_ = slot;
        announcedQuests_[uid] = 2;
        return;
    }
}

void PlanetEngine::updateSolvaneSpecial() {
    QuillanMenuScene* special = solvaneSpecial_.get();
    if (!special) return;
    TargetObject* target = solvaneSpecialTarget_.get();
    const int frame = special->currentFrame();
    const int wait = special->getFrameByLabel("wait");
    const int safeOut = special->getFrameByLabel("safe_out");
    const int out = special->getFrameByLabel("out");
    const int success = special->getFrameByLabel("out_success");
    const int successEnd = special->getFrameByLabel("out_success_end");
    const int outEnd = special->getFrameByLabel("out_end");
    if (special->isPlaying() && target && !target->isHit() && !target->isMissed()) {
        if (frame == wait) {
            special->stop();
            target->setVisible(true);
            target->update(0.0f);
        }
    } else if (!special->isPlaying() && target && frame >= safeOut && frame < out) {
        if (target->isHit()) {
            special->gotoAndPlay("out_success");
            if (solvaneSpecialHolder_ && solvaneSpecialHolder_->parent()) {
                solvaneSpecialStart_ = solvaneSpecialHolder_->parent()->nodeToWorld(solvaneSpecialHolder_->position());
            }
        } else if (target->isMissed()) {
            special->gotoAndPlay("out");
        }
    }
    if (solvaneSpecialHolder_ && success >= 0 && successEnd > success && frame >= success && frame <= successEnd) {
        const float progress = static_cast<float>(frame - success) / static_cast<float>(successEnd - success);
        const float eased = progress * progress * progress;
        const engine::Point goal = getWorldPositionForEnemyAttackTarget(engine::Point());
        const engine::Point world(solvaneSpecialStart_.x + (goal.x - solvaneSpecialStart_.x) * eased,
                                  solvaneSpecialStart_.y + (goal.y - solvaneSpecialStart_.y) * eased);
        if (engine::Node* holderParent = solvaneSpecialHolder_->parent()) {
            solvaneSpecialHolder_->setPosition(holderParent->worldToNode(world));
        }
    }
    if ((outEnd >= 0 && frame == outEnd) || (successEnd >= 0 && frame == successEnd) || frame > special->totalFrames()) {
        if (solvaneSpecialHolder_) solvaneSpecialHolder_->removeFromParentAndCleanup(true);
        solvaneSpecialHolder_.reset();
        solvaneSpecial_.reset();
        solvaneSpecialTarget_.reset();
    }
}

// ---------------------------------------------------------------------------------------------
// Offline earnings
// ---------------------------------------------------------------------------------------------

bool PlanetEngine::applyIdleEarnings() {
    DID_BACKGROUND = false;
    if (characters()->getGladionCount() < 1) return false;
    const std::int64_t lastSave = player()->getLastSaveTimestamp();
    std::int64_t away = 0;
    if (lastSave >= 1) {
        lastUpdateTime_ = lastSave;
        away = NumberUtil::getCurrentTime() - lastSave;
    }
    if (enemy_) {
        whatHappenedWhileWeWereJerkingAbout(false);
    } else {
        setEnemy(pickChoreographedEnemy());
        whatHappenedWhileWeWereJerkingAbout(false);
        cleanupEnemy();
    }
    // The catch-up's result, for whoever checks the payment from outside.
    engine::log(engine::LogPriority::Info, "idle earnings: %s credits and %d kills for %lld s away",
                pendingRewardCredits_.empty() ? "0" : pendingRewardCredits_.c_str(), pendingRewardKills_,
                static_cast<long long>(away));
    if (DebugManager::DEBUG_SKIP_INTRO >= 2 || !caughtUp_ || away < 60) {
        applyReward();
        return false;
    }
    if (!fforward_) createFForward();
    VyrIdleEarningsPopup::REWARD.credits = pendingRewardCredits_;
    VyrIdleEarningsPopup::REWARD.junk = pendingRewardKills_;
    pendingRewardCredits_.clear();
    pendingRewardKills_ = 0;
    doShowIdleEarnings();
    return true;
}

double PlanetEngine::calcTimeToKill(BigNumber* health, BigNumber* damagePerSecond) {
    if (!health || !damagePerSecond || !damagePerSecond->isGreaterThanZero()) return 1.0;
    BigNumber* ratio = health->copy();
    ratio->divide(damagePerSecond);
    return std::max(1.0, ratio->getApproximateValue());
}

void PlanetEngine::whatHappenedWhileWeWereJerkingAbout(bool) {
    caughtUp_ = false;
    const std::int64_t now = NumberUtil::getCurrentTime();
    const std::int64_t away = now - lastUpdateTime_;

    if (away >= 2 && frameCount_ >= 61) {
        for (int id = 1; id <= 5; ++id) {
            double& frames = framesUntilReady_[static_cast<GladionNS::Gladion>(id)];
            if (frames <= 0.0) continue;
            frames = frames / 60.0 < static_cast<double>(away) ? 0.0 : frames - static_cast<double>(away) * 60.0;
        }
    }
    // A clock set back, a save from the future, no time base or no hero: nothing happened.
    if (away < 1 || lastUpdateTime_ < 1 || DID_BACKGROUND || characters()->getGladionCount() < 1) return;

    const std::int64_t d = std::min<std::int64_t>(away, VyrBalancingManager::getMaxTimeAway(true));
    BigNumber* dps = balancing()->getTotalActiveDPS()->copy();
    BigNumber* budget = dps->copy();
    budget->multiply(static_cast<float>(d));
    BigNumber* enemyHealth = enemy_ ? enemy_->getRemainingHealth()->copy() : BigNumber::create();
    BigNumber* stageHealth = enemyHealth->copy();
    for (AbstractEnemy* queued : enemies()->getChoreographedEnemySequence()) {
        if (queued && !queued->isBoss()) stageHealth->add(queued->getRemainingHealth());
    }
    std::string rewardText = balancing()->getCreditsForIdleEarnings();
    int kills = 0;
    if (!enemy_) return;

    bool flag = false;
    bool closeOnly = false;
    if (budget->isLessThanOrEqualToZero()) {
        closeOnly = true;
    } else if (bossButtonMenu_ && bossButtonMenu_->isVisible()) {
        cleanupEnemy();
        flag = true;
    } else if (budget->isLessThanOrEqualTo(enemyHealth) || enemy_->isBoss()) {
        for (int step = 0; step < 120; ++step) enemy_->update(kFrame);
        if (enemy_->runningActionCount() > 0) {
            enemy_->stopAllActions();
            enemy_->setScale(1.0f);
        }
        BigNumber* damage = budget;
        if (enemy_->isBoss() && !solvaneRunning_) {
            const std::int64_t frames = d * 60;
            if (frames < framesUntilBossWins_) {
                framesUntilBossWins_ -= static_cast<std::int32_t>(frames);
            } else {
                damage = dps->copy();
                damage->multiply(static_cast<float>(framesUntilBossWins_) / 60.0f);
                if (damage->isLessThan(enemyHealth)) framesUntilBossWins_ = 1;
            }
        }
        enemy_->doDamage(damage);
        if (VyrEnemyProgress::INSTANCE) VyrEnemyProgress::INSTANCE->updateImmediately();
        flag = false;
    } else {
        rewardText = simulateStages(budget, dps, stageHealth, d, kills);
        flag = true;
    }

    if (!closeOnly) {
        caughtUp_ = flag;
        std::vector<engine::Node*> labels;
        for (const auto& child : children()) {
            if (dynamic_cast<engine::BitmapFontLabel*>(child.get())) labels.push_back(child.get());
        }
        for (engine::Node* label : labels) label->removeFromParentAndCleanup(true);
        removeAllParticles();
    }

    if (questDropDown_) {
        releaseQuestDropDown();
        updatePopups();
    }
    if (clickblockCount_ >= 1) decreaseClickblock();
    updateTimescale();
    powerButtonRefresh_ = true;
    updatePowerButtonTells();
    setState(PlanetEngineStateNS::NORMAL);
    lastUpdateTime_ = now;
    pendingRewardCredits_ = rewardText;
    pendingRewardKills_ = kills;
}

std::string PlanetEngine::simulateStages(BigNumber* budget, BigNumber* dps, BigNumber* stageHealth, std::int64_t d,
                                         int& kills) {
    BigNumber* credits = BigNumber::create();
    double timeSpent = 0.0;
    int areas = 0;
    const bool maySkip = getCanFForward();
    const double mark = static_cast<double>(VyrBalancingManager::getMaxTimeAway(false));
    auto defeat = [&](BigNumber* health, int type) {
        timeSpent += calcTimeToKill(health, dps);
        BigNumber* earned = balancing()->getCreditsForEnemy(type)->copy();
        earned->multiply(VyrBalancingManager::getIdleEarningsMultiplier(timeSpent > mark));
        credits->add(earned);
        ++kills;
    };
    auto typeOf = [](AbstractEnemy* enemy) {
        const int type = static_cast<int>(enemy->getEnemyType());
        return type >= 1 ? type : 1;
    };

    bool leftAtBossStage = false;
    for (;;) {
        if (budget->isLessThan(stageHealth)) break;
        budget->subtract(stageHealth);
        if (enemy_ && !enemy_->isBoss()) {
            defeat(enemy_->getRemainingHealth(), typeOf(enemy_.get()));
            cleanupEnemy();
        }
        const std::size_t held = enemies()->getChoreographedEnemyCount();
        for (std::size_t i = 0; i < held; ++i) {
            std::vector<AbstractEnemy*> list = enemies()->getChoreographedEnemySequence();
            if (list.empty() || !list.front() || list.front()->isBoss()) break;
            defeat(list.front()->getRemainingHealth(), typeOf(list.front()));
            enemies()->removeEnemyFromChoreographedEnemySequence();
        }
        if (getIsBossStage() || !maySkip) {
            leftAtBossStage = getIsBossStage();
            break;
        }
        if (powerAttack_) {
            const int power = static_cast<int>(powerAttack_->getAbilityType());
            powerAttack_->removeFromParentAndCleanup(true);
            powerAttack_.reset();
            powerButtonRefresh_ = true;
            VyrAbilityManager::sharedManager()->setAbilityActive(power, false);
            objectives()->addToValueForStat(1, static_cast<StatTypeNS::StatType>(10000 + power));
        }
        enemies()->reset();
        player()->setSequence({});
        player()->setEnemyIndex(0);
        VyrGameManager::sharedManager()->incrementStage();
        removeAllParticles();
        removeAllCrates();
        shakeStrength_ = 0.0f;
        enemies()->generateChoreographedEnemySequence();
        stageHealth->setValue(0.0);
        for (AbstractEnemy* queued : enemies()->getChoreographedEnemySequence()) {
            if (queued && !queued->isBoss()) stageHealth->add(queued->getRemainingHealth());
        }
        ++areas;
        if (areas >= 16) break;
    }

    if (areas >= 1) {
        pickChoreographedLocation();
        unlockGladionsIfNecessary();
        // The reward's write that follows stamps the time as paid: it must carry the area reached.
        updateUserData();
    }
    if (budget->isGreaterThanZero() && budget->isLessThanOrEqualTo(stageHealth) && !leftAtBossStage) {
        if (enemy_ && !enemy_->isBoss()) budget->subtract(enemy_->getRemainingHealth());
        const std::size_t held = enemies()->getChoreographedEnemyCount();
        for (std::size_t i = 0; i < held && budget->isGreaterThanZero(); ++i) {
            std::vector<AbstractEnemy*> list = enemies()->getChoreographedEnemySequence();
            if (list.empty() || !list.front() || list.front()->isBoss()) break;
            budget->subtract(list.front()->getRemainingHealth());
            defeat(list.front()->getRemainingHealth(), typeOf(list.front()));
            enemies()->removeEnemyFromChoreographedEnemySequence();
        }
        if (enemy_ && !enemy_->isBoss()) {
            defeat(enemy_->getRemainingHealth(), typeOf(enemy_.get()));
            cleanupEnemy();
        }
    }
    const double r = static_cast<double>(d) - timeSpent;
    if (budget->isGreaterThanZero() && r > 0.0) {
        const double perKill = calcTimeToKill(balancing()->calculateHealthForEnemy(static_cast<EnemyNS::Enemy>(102)), dps);
        const double k = std::min(1000000000.0, std::floor(r / perKill));
        if (k >= 1.0) {
            // The left-over kills carry the idle factor of their side of the 12-hour mark.
            const double before = std::min(1.0, std::max(0.0, mark - timeSpent) / r);
            BigNumber* earned = balancing()->getCreditsForEnemy(1)->copy();
            earned->multiply(static_cast<float>(k));
            BigNumber* early = earned->copy();
            early->multiply(static_cast<float>(before) * VyrBalancingManager::getIdleEarningsMultiplier(false));
            BigNumber* late = earned->copy();
            late->multiply(static_cast<float>(1.0 - before) * VyrBalancingManager::getIdleEarningsMultiplier(true));
            credits->add(early);
            credits->add(late);
            kills += static_cast<int>(std::min(k, 2147483647.0 - kills));
        }
    }
    const float passive = VyrAbilityManager::sharedManager()->getPassiveCreditsMultiplier();
    if (passive > 1.0f) credits->multiply(passive);
    if (VyrEnemyProgress::INSTANCE) VyrEnemyProgress::INSTANCE->updateImmediately();
    if (VyrLevelProgress::INSTANCE) VyrLevelProgress::INSTANCE->updateImmediately();
    if (hud_) hud_->updateImmediately();
    if (areas >= 1) {
        if (AnimatedMenuScene* clip = createFForward()) clip->gotoAndPlay(areas == 1 ? 65 : 28);
        areaAnnouncementDue_ = true;
    }
    return credits->toString();
}

void PlanetEngine::applyReward() {
    if (characters()->getGladionCount() < 1) {
        pendingRewardCredits_.clear();
        pendingRewardKills_ = 0;
        return;
    }
    if (!pendingRewardCredits_.empty()) {
        BigNumber* credits = BigNumber::create(pendingRewardCredits_);
        if (credits && credits->isGreaterThanZero()) {
            player()->addToTotalCredits(credits, "");
            player()->updateLastSaveTimestamp();
        }
    }
    if (pendingRewardKills_ >= 1) {
        const int n = std::min(pendingRewardKills_, 1024);
        for (int i = 0; i < n; ++i) player()->incrementJunkCount();
        objectives()->addToValueForStat(n, StatTypeNS::ENEMIES_DEFEATED);
    }
    player()->flushIfNecessary();
    VyrHud::INVALIDATE = true;
    pendingRewardCredits_.clear();
    pendingRewardKills_ = 0;
}

void PlanetEngine::doShowIdleEarnings() {
    if (idleEarningsPopup_) {
        engine::RefPtr<engine::Node> old = idleEarningsPopup_;
        onPopupClosed(old.get());
        old->unscheduleAll();
        old->removeFromParentAndCleanup(true);
        idleEarningsPopup_.reset();
    }
    if (!peers().createIdleEarningsPopup) return;
    engine::Node* popup = peers().createIdleEarningsPopup(!fforward_);
    if (!popup) return;
    displayPopup(popup);
    idleEarningsPopup_ = popup;
}

// ---------------------------------------------------------------------------------------------
// Popups, crates and reward orbs
// ---------------------------------------------------------------------------------------------

void PlanetEngine::displayPopup(engine::Node* popup) {
    if (!popup) return;
    popupStack_.push_back(popup);
    increaseClickblock();
    if (auto* layer = dynamic_cast<engine::Layer*>(popup)) layer->setKeypadEnabled(false);
    if (overlayNode_ && popup->parent() != overlayNode_.get()) {
        if (popup->parent()) popup->removeFromParentAndCleanup(false);
        overlayNode_->addChild(popup);
    }
    updatePopupVisibility();
    iamSoundRequest_ = true;
    if (whiteout_) {
        whiteout_->setOpacity(0);
        whiteout_->setVisible(false);
    }
    whiteoutFrame_ = 0;
}

void PlanetEngine::pleaseDisplayPopup(engine::Node* popup) {
    displayPopup(popup);
    setState(PlanetEngineStateNS::WAITING);
    updateTimescale();
}

void PlanetEngine::onPopupClosed(engine::Node* closed) {
    const bool announce = closed && closed == addGladionPopup_.get();
    bool taunt = false;
    if (auto* megaTaunt = dynamic_cast<VyrMegaBossTaunt*>(closed)) taunt = megaTaunt->isFacingBoss();

    const bool restoring = !VyrCloudSaveManager::MASTER_CLOUD_ID.empty();
    int dropped = 0;
    bool found = false;
    std::vector<engine::RefPtr<engine::Node>> kept;
    kept.reserve(popupStack_.size());
    for (auto& entry : popupStack_) {
        if (entry.get() == closed && closed) {
            found = true;
            ++dropped;
        } else if (restoring) {
            ++dropped;
        } else {
            kept.push_back(entry);
        }
    }
    popupStack_.swap(kept);
    for (int i = 0; i < dropped; ++i) decreaseClickblock();

    if (clickblockCount_ < 1) {
        loopRefreshRequest_ = false;
        loopSoundsPaused_ = false;
        if (hud_) hud_->updateImmediately();
    }
    setTouchEnabled(true);
    if (!hasParent(addGladionPopup_)) {
        _enableMenusRecursively(this);
        _enableMenusRecursively(overlayNode_.get());
    }
    updatePopupVisibility();
    // A popup that was already closed closes once: its sound, announcement and follow-up do not repeat.
    if (closed && !found) return;
    if (closed) playGameSound(SoundTypeNS::SHORT_WHOOSH2, false, 1.0f, 0.8f);
    if (announce) showAreaAnnouncement();
    if (taunt) doShowTutorialPopup(302);
}

void PlanetEngine::updatePopupVisibility() {
    for (auto& popup : popupStack_) {
        if (popup) popup->setVisible(false);
    }
    if (!popupStack_.empty() && popupStack_.back()) popupStack_.back()->setVisible(true);
    if (areaAnnouncement_) {
        const bool show = popupStack_.empty();
        if (areaAnnouncement_->isVisible() != show) areaAnnouncement_->setVisible(show);
    }
}

void PlanetEngine::updatePopups() {
    QUESTS_POPUP_DISMISSED = false;
    CRATES_POPUP_DISMISSED = false;
    for (auto* held : {&cloudSavePopup_, &addGladionPopup_, &idleEarningsPopup_}) {
        if (*held && !(*held)->parent()) held->reset();
    }
    if (comboMenu_) comboMenu_->setVisible(false);
    if (VyrEnemyProgress::INSTANCE) VyrEnemyProgress::INSTANCE->setCompact(!getEnemyProgressTargetVisibility());
    if (questDropDown_ && !questDropDown_->parent()) releaseQuestDropDown();
}

void PlanetEngine::closeAllTopMenus() {
    CRATES_POPUP_DISMISSED = true;
    QUESTS_POPUP_DISMISSED = true;
    shouldMoveBack_ = true;
    onPopupClosed(nullptr);
}

void PlanetEngine::disableMenusRecursively(engine::Node* node) { _disableMenusRecursively(node); }

void PlanetEngine::enableMenusRecursively(engine::Node* node) {
    if (hasParent(addGladionPopup_)) return;
    _enableMenusRecursively(node);
}

void PlanetEngine::doShowNoInternetPopup() {
    bool& displayed = VyrInternetNoticePopup::DISPLAYED;
    if (displayed) return;
    displayed = true;
    engine::Node* popup = peers().createInternetNoticePopup ? peers().createInternetNoticePopup() : nullptr;
    displayPopup(popup);
    addGladionDue_ = true;
    internetNotice_ = popup;
}

void PlanetEngine::doShowCloudSavePopup() {
    if (!cloud()->getCanWeShowPopup()) return;
    if (cloudSavePopup_) {
        engine::RefPtr<engine::Node> old = cloudSavePopup_;
        old->stopAllActions();
        old->removeFromParentAndCleanup(true);
        onPopupClosed(old.get());
        cloudSavePopup_.reset();
    }
    engine::Node* popup = peers().createCloudSavePopup ? peers().createCloudSavePopup() : nullptr;
    VyrCloudSavePopup::WANTS_TO_BE_SHOWN = false;
    if (!popup) return;
    displayPopup(popup);
    cloudSavePopup_ = popup;
    setState(PlanetEngineStateNS::WAITING);
}

void PlanetEngine::triggerRatePopupIfNecessary() {
    ++VyrPopupManager::RATE_COUNT;
    const bool goodTime = VyrPopupManager::sharedManager()->getIsGoodTimeToRate();
    if (!goodTime || stage() != 9 ||
        objectives()->getLongValueForStat(StatTypeNS::PRESTIGE_COUNT) <= 0 || player()->getEnemyIndex() != 0 ||
        clickblockCount_ > 0) {
        return;
    }
    doShowRatePopup();
}

void PlanetEngine::showStarterPackPopup() {
    if (!player()->getCanShowStarterPack() || clickblockCount_ > 0) return;
    if (peers().createStarterPackPopup) displayPopup(peers().createStarterPackPopup());
    setState(PlanetEngineStateNS::WAITING);
    starterPackOpenTime_ = lastUpdateTime_;
}

void PlanetEngine::updateStarterPackUI() {
    if (!hud_) return;
    const bool offered = player()->getCanShowStarterPack();
    hud_->toggleStarterPackUI(offered);
    if (auto* timer = dynamic_cast<engine::BitmapFontLabel*>(hud_->getChildByName("starterPack_timer_txt"))) {
        const std::int64_t left =
            std::max<std::int64_t>(0, player()->getStarterPackExpireDate() - player()->getCurrentTimeForUser());
        timer->setString(NumberUtil::formatTimeScoreSeconds(static_cast<int>(std::min<std::int64_t>(left, 2147483647)),
                                                            true, true));
    }
    starterPackFlag_ = offered;
}

void PlanetEngine::doShowCratePopup(CrateTypeNS::CrateType type, bool tutorial) {
    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    engine::Node* popup = nullptr;
    if (crates->isUnlockableByType(type)) {
        const int held = static_cast<int>(player()->getCrates().size());
        if (held < VyrCrateManager::SLOTS) {
            if (peers().createAddCratePopup) popup = peers().createAddCratePopup(type, tutorial);
        } else if (peers().createAddCrateFullPopup) {
            popup = peers().createAddCrateFullPopup(type);
        }
        if (!tutorial) {
            VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager();
            VyrEventTrackingManager::Parameters parameters;
            parameters["type"] = tracking->getCrateNameForTracking(type);
            parameters["time"] = StringUtil::formatString("%ld", static_cast<long>(crates->getDurationForCrateByType(type) / 60));
            parameters["#_boxes"] = StringUtil::formatString("%d", held);
            parameters["price_max"] = StringUtil::formatString("%ld", static_cast<long>(crates->getOriginalCostByType(type)));
            tracking->trackEventWithParameters("crate_recieve", parameters);
        }
    } else if (VyrCrateManager::isMystery(type)) {
        popup = peers().createDroneCratePopup ? peers().createDroneCratePopup() : nullptr;
        if (popup && type == CrateTypeNS::DRONE &&
            objectives()->getLongValueForStat(static_cast<StatTypeNS::StatType>(29)) > 2) {
            const double r = MathUtil::random();
            auto* drone = dynamic_cast<VyrDroneCratePopup*>(popup);
            const int recent = drone ? drone->getDroneCountByPeriodHrs(2, 24) : 0;
            if (r < 0.4 && recent <= 40 && drone) drone->setVideoDiamondReward(VyrBalancingManager::getDroneDiamondReward());
        }
    } else if (type == 8) {
        popup = peers().createCrateQuizPopup ? peers().createCrateQuizPopup() : nullptr;
    } else {
        DebugManager::check(false, "a crate type without a popup of its own");
        popup = peers().createDroneCratePopup ? peers().createDroneCratePopup() : nullptr;
    }
    displayPopup(popup);
}

void PlanetEngine::doShowPrivacyPopup() {
    if (peers().createPrivacyPopup) displayPopup(peers().createPrivacyPopup(0));
}

void PlanetEngine::doShowRatePopup() {
    if (peers().createRatePopup) displayPopup(peers().createRatePopup());
}

void PlanetEngine::doShowTutorial(int id) {
    if (state_ != PlanetEngineStateNS::NORMAL) return;
    doShowTutorialPopup(id);
}

void PlanetEngine::doShowTutorialPopup(int id) {
    engine::Node* tutorial = peers().createTutorial ? peers().createTutorial(id) : nullptr;
    if (!tutorial) return;
    displayPopup(tutorial);
    setState(PlanetEngineStateNS::WAITING);
}

void PlanetEngine::enableShopAfterCrateRewardPopup() {
    _disableMenusRecursively(this);
    _disableMenusRecursively(overlayNode_.get());
}

void PlanetEngine::updateCrateAlert() {
    const int held = static_cast<int>(player()->getCrates().size());
    for (int i = 0; i < held; ++i) {
        if (player()->getSecondsRemainingForCrateByIndex(i) < 1) {
            onCrateReadyChange();
            return;
        }
    }
}

void PlanetEngine::updateCrates() {
    updateCrateAlert();
    if (CRATES_CHANGED) CRATES_CHANGED = false;
    std::vector<engine::RefPtr<CrateParticle>> finished;
    for (auto& crate : crates_) {
        crate->update(kFrame);
        if (crate->isFinished()) finished.push_back(crate);
    }
    for (auto& crate : finished) {
        if (crate->isHit()) doShowCratePopup(crate->getCrateType(), false);
        crate->removeFromParentAndCleanup(true);
        crates_.erase(std::remove_if(crates_.begin(), crates_.end(),
                                     [&crate](const engine::RefPtr<CrateParticle>& held) { return held.get() == crate.get(); }),
                      crates_.end());
    }
    VyrCrateManager* manager = VyrCrateManager::sharedManager();
    const bool mayDrop = clickblockCount_ < 1 && !(enemy_ && enemy_->isBoss()) &&
                         VyrBalancingManager::getPrestigeCount() > 1;
    if (mayDrop || !VyrCrateManager::DROP_RATES_SIMULATED) {
        manager->update(kFrame);
        const int type = manager->getCurrentCrateType();
        if (type != 0) createCrateParticle(static_cast<CrateTypeNS::CrateType>(type));
    }
}

void PlanetEngine::createCrateParticle(CrateTypeNS::CrateType type) {
    if (!DebugManager::check(!(enemy_ && enemy_->isBoss()), "a crate asked for during a boss")) return;
    const float w = static_cast<float>(getTargetWidth());
    const float h = static_cast<float>(getTargetHeight());
    const float r = static_cast<float>(MathUtil::random());
    CrateParticle* crate = CrateParticle::createWithType(type);
    if (!crate) return;
    crate->setPosition(engine::Point(-100.0f, 0.6f * h + (r - 0.5f) * 100.0f));
    engine::Node* anchor = getChildByName("orb_target");
    if (anchor && anchor->parent()) {
        KDisplayObjectUtil::insertAtDepth(crate, anchor);
    } else {
        addChild(crate);
    }
    crates_.push_back(crate);
    crate->setEndPosition(engine::Point(w / 2.0f, h / 2.0f));
    objectives()->addToValueForStat(1, StatTypeNS::CRATES_SPAWNED);
}

void PlanetEngine::removeAllCrates() {
    for (auto& crate : crates_) crate->removeFromParentAndCleanup(true);
    crates_.clear();
}

std::vector<CrateParticle*> PlanetEngine::getCrateParticles() const {
    std::vector<CrateParticle*> list;
    for (const auto& crate : crates_) list.push_back(crate.get());
    return list;
}

void PlanetEngine::updateParticles() {
    bool removed = false;
    for (auto it = orbs_.begin(); it != orbs_.end();) {
        OrbParticle* orb = it->get();
        orb->update(kFrame);
        if (orb->isFinished()) {
            engine::RefPtr<OrbParticle> keep = *it;
            orb->removeFromParentAndCleanup(true);
            it = orbs_.erase(it);
            onOrbChange();
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed && orbs_.empty()) playGameSound(SoundTypeNS::COIN_MAGIC, false, 1.0f, 0.7f);
}

void PlanetEngine::removeAllParticles() {
    std::vector<engine::RefPtr<OrbParticle>> taken;
    taken.swap(orbs_);
    for (auto& orb : taken) orb->removeFromParentAndCleanup(true);
    onOrbChange();
}

// ---------------------------------------------------------------------------------------------
// Buttons and deep links
// ---------------------------------------------------------------------------------------------

bool PlanetEngine::getCanInteract(bool, const std::string& name) {
    if (state_ == PlanetEngineStateNS::RANK_UP) return false;
    if (state_ == PlanetEngineStateNS::QUEST_NOTIFICATION) return name == "questNotification_btn";
    return true;
}

void PlanetEngine::onMenuItemPressed(engine::Node* sender) {
    const std::string name = nameOf(sender);
    if (!getCanInteract(false, name)) return;
    // Scene-changing buttons of the old area do nothing while a transition swaps it.
    const bool changesScene = name == "prestige_btn" || name == "boss_btn";
    if (changesScene && (state_ == PlanetEngineStateNS::TRANSITION || isReplacementPending())) return;

    bool handled = true;
    if (name == "prestige_btn") {
        if (!prestigePopupPushed_) {
            loopRefreshRequest_ = true;
            loopSoundsPaused_ = true;
            if (engine::Scene* popup = createAbstractSceneByName("prestigeInfoPopup")) {
                prestigePopupPushed_ = true;
                engine::Director::shared().pushScene(popup);
            }
        }
    } else if (name == "questNotification_btn") {
        releaseQuestDropDown();
        if (state_ == PlanetEngineStateNS::QUEST_NOTIFICATION) {
            stateFrameCount_ = 999;
            updateStateQuestNotification(0.0f);
        }
        if (hud_) {
            if (engine::ImageButton* shield = hud_->getButtonByName("shield_btn")) shield->activate();
        }
    } else if (name == "boss_btn") {
        doBossBtnPressed();
    } else if (name == "instakill_btn") {
        doDevInstakill();
    } else if (name == "nextArea_btn") {
        doDevNextArea();
    } else if (name == "clickblock") {
        if (auto* button = dynamic_cast<engine::ImageButton*>(sender)) {
            TOUCH_BLOCK_GLOBAL_POS = button->parent() ? button->parent()->nodeToWorld(button->position())
                                                      : button->position();
            TOUCH_BLOCK_GLOBAL_POS_TIME = static_cast<int>(engine::Director::shared().totalFrames());
        }
    } else if (name == "slideMenu_clickblock" || name == "gladion_popup_close_btn" ||
               name == "gladion_popup_upgrade_2_on_btn" || name == "gladion_popup_upgrade_2_off_btn") {
    } else if (name == "gladion_popup_upgrade_1_on_btn" || name == "gladion_popup_upgrade_1_off_btn") {
        onGladionUpgradeButtonPressed(GladionNS::NONE, sender, true);
    } else if (name == "gladion_popup_upgrade_max_1_on_btn") {
        const std::int64_t level = player()->getLevelForGladion(0);
        const std::int64_t target = (level / 5) * 5 + 5;
        for (std::int64_t i = level; i < target; ++i) onGladionUpgradeButtonPressed(GladionNS::NONE, sender, i == level);
    } else if (name.rfind("gladion_abilityBtn_", 0) == 0) {
        static const std::map<std::string, GladionNS::Gladion> heroes = {
            {"gladion_abilityBtn_earth", GladionNS::TAVO}, {"gladion_abilityBtn_fire", GladionNS::BRANT},
            {"gladion_abilityBtn_wind", GladionNS::NESSA}, {"gladion_abilityBtn_water", GladionNS::IRU},
            {"gladion_abilityBtn_heart", GladionNS::PEMO}};
        auto found = heroes.find(name);
        if (DebugManager::check(found != heroes.end(), "an ability button of no element")) {
            onGladionAbilityButtonPressed(found->second);
        }
    } else if (name == "gladion_popupBtn_earth" || name == "gladion_popupBtn_fire" || name == "gladion_popupBtn_wind" ||
               name == "gladion_popupBtn_water" || name == "gladion_popupBtn_heart") {
    } else {
        handled = false;
        AbstractScene::onMenuItemPressed(sender);
    }
    if (handled && isReplacementPending()) {
        if (auto* button = dynamic_cast<engine::ImageButton*>(sender)) button->select();
    }
    if (hud_) hud_->checkTooltipAtPosition(engine::Point(0.0f, 0.0f));
}

void PlanetEngine::onHudPressButton(const std::string&) {
    if (tapScope_) {
        tapScope_->setVisible(false);
        if (tapHint_) tapHint_->setVisible(false);
    }
}

void PlanetEngine::updateButtons() {
    const int w = getTargetWidth();
    const int h = getTargetHeight();
    QuillanMenuScene* clips[2] = {bossButtonMenu_.get(), prestigeButton_.get()};
    for (int key = 0; key < 2; ++key) {
        QuillanMenuScene* clip = clips[key];
        if (!clip) continue;
        int n = flashCountdown_[key];
        clip->update(kFrame);
        if (clip->isVisible()) {
            const int endFlash = clip->getFrameByLabel("end_flash");
            if (endFlash >= 0 && clip->currentFrame() >= endFlash) {
                clip->gotoAndStop(endFlash - 1);
                n = static_cast<int>(MathUtil::random() * 120.0 + 300.0);
            }
            if (n >= 1 && !clip->isPlaying()) {
                --n;
                if (n == 0) {
                    if (clickblockCount_ > 0) {
                        n = 60;
                    } else {
                        clip->gotoAndPlay(1);
                    }
                }
            }
        }
        if (engine::ImageButton* button = clip->getButtonByName("boss_btn")) {
            const std::uint8_t g = button->isSelected() ? 155 : 255;
            const std::uint8_t text = static_cast<std::uint8_t>((g + 255) / 2);
            if (engine::Sprite* icon = clip->getSpriteByName("icon_mc")) icon->setColor(engine::Color3B(g, g, g));
            if (engine::TTFLabel* label = clip->getTextByName("boss_txt")) label->setColor(engine::Color3B(text, text, text));
        }
        flashCountdown_[key] = n;
    }
    const bool bossVisible = bossButtonMenu_ && bossButtonMenu_->isVisible();
    const bool prestigeVisible = prestigeButton_ && prestigeButton_->isVisible();
    auto place = [&](float offset, engine::Point& p, float& s) {
        p = engine::Point(static_cast<float>(w / 2), static_cast<float>(h - 100));
        if (hud_) {
            engine::Node* holder = hud_->getChildByName("enemy_progress_placeholder");
            if (holder && holder->parent()) {
                const engine::Point local(holder->position().x + offset, holder->position().y + 20.0f);
                p = worldToNode(holder->parent()->nodeToWorld(local));
            }
        }
        s = hud_ ? 0.85f / scale() * hud_->scale() : 0.85f;
        if (getIsReadyToPrestige()) {
            p = engine::Point(p.x + 11.0f, p.y - 4.75f);
            s *= 0.9525f;
        }
    };
    if (bossVisible) {
        engine::Point p;
        float s = 0.0f;
        place(prestigeVisible ? -70.0f : 8.0f, p, s);
        bossButtonMenu_->setScale(s);
        bossButtonMenu_->setPosition(p);
    }
    if (prestigeVisible) {
        engine::Point p;
        float s = 0.0f;
        place(bossVisible ? 70.0f : 0.0f, p, s);
        if (bossVisible) {
            p = engine::Point(p.x + 12.0f, p.y - 5.0f);
            s *= 0.9295125f;
        }
        prestigeButton_->setScale(s);
        prestigeButton_->setPosition(p);
    }
    if (solvaneButton_) {
        const engine::Point target(solvaneButtonAnchor_.x, solvaneButtonAnchor_.y - 80.0f);
        const engine::Point now = solvaneButton_->position();
        solvaneButton_->setPosition(
            engine::Point(now.x + (target.x - now.x) * 0.25f, now.y + (target.y - now.y) * 0.25f));
    }
}

void PlanetEngine::onDeepLinkSet() {
    if (DeepLinkingUtil::FINISHED) return;
    DeepLinkingUtil::STARTED = true;
    engine::Node* host = parent();
    if (host) host->setVisible(false);
    std::string location =
        DeepLinkingUtil::DEEP_LINK_URL_PATH.empty() ? std::string() : DeepLinkingUtil::DEEP_LINK_URL_PATH.front();
    const bool valid = DeepLinkingUtil::isValidLocation(location);
    if (!valid) {
        location = "engine";
        VyrHud::HUD_CURRENT_PAGE = "engine";
        DeepLinkingUtil::parseDeepLink();
    }
    if (location != "engine" && DeepLinkingUtil::pageFromLocationId(location).empty()) {
        DebugManager::check(false, "a deep-link location without a page");
        if (host) host->setVisible(true);
        return;
    }
    if (valid && hud_) {
        engine::RefPtr<engine::ImageButton> press = engine::ImageButton::create(
            engine::Node::create(), engine::Node::create(), engine::Node::create(), nullptr);
        if (press) {
            press->setUserObject(engine::String::create(StringUtil::formatString("%s_btn", location.c_str())));
            VyrHud* hud = hud_.get();
            press->setCallback([hud](engine::MenuItem* item) { hud->onMenuItemPressed(item); });
            press->activate();
        }
    }
    if (host) host->setVisible(true);
}

void PlanetEngine::updateAchievements() {
    if (frameCount_ >= 61 && frameCount_ % 60 == 0) VyrAchievementsManager::sharedManager()->update(kFrame);
}

void PlanetEngine::doDevInstakill() {
    if (!DebugManager::DEBUG_SHOW_DEV_TOOLS || !enemy_) return;
    enemy_->doDamage(enemy_->getRemainingHealth()->copy());
}

void PlanetEngine::doDevNextArea() {
    if (!DebugManager::DEBUG_SHOW_DEV_TOOLS) return;
    while (enemies()->getChoreographedEnemyCount() > 0) enemies()->removeEnemyFromChoreographedEnemySequence();
    if (enemy_) enemy_->doDamage(enemy_->getRemainingHealth()->copy());
    updateProgressOrBossButtonDisplay();
}

void PlanetEngine::doDevPrestige() {
    if (!DebugManager::DEBUG_SHOW_DEV_TOOLS) return;
    devReadyToPrestige_ = true;
    doShowPrestige();
}

void PlanetEngine::setHudForTesting(VyrHud* hud) { hud_ = hud; }

// ===== Combat: taps, damage and shake =====

namespace {

// Raised once per tap that reaches the enemy stage; the impact clip belongs to hero (counter % 5) + 1.
int impactHeroCounter = -1;

constexpr float kImpactSeconds = 0.23333f;
constexpr float kCrateTapRadius = 100.0f;
constexpr float kTargetTapRadius = 60.0f;
constexpr float kMiniBossTapFactor = 0.6666667f;
constexpr float kBossTapFactor = 0.33333334f;
constexpr int kWhiteElement = 6;

AbstractAnimatedScene* locationOf(engine::Node* layer) { return dynamic_cast<AbstractAnimatedScene*>(layer); }

engine::Color3B colourFromPacked(std::uint32_t packed) {
    return engine::Color3B(static_cast<std::uint8_t>(packed & 0xff), static_cast<std::uint8_t>((packed >> 8) & 0xff),
                           static_cast<std::uint8_t>((packed >> 16) & 0xff));
}

float randomPitch(float spread) { return 1.0f + (static_cast<float>(MathUtil::random()) - 0.5f) * spread; }

}  // namespace

bool PlanetEngine::getCanTriggerAbility(bool) {
    if (transitionClip_ || powerAnnouncement_ || powerAttack_ || !gladionTargets_.empty()) return false;
    return state_ == PlanetEngineStateNS::NORMAL && clickblockCount_ <= 0 && !solvaneClip_ && solvaneCountdown_ < 1;
}

bool PlanetEngine::checkCratesNearTouch(const engine::Point& point) {
    for (auto& crate : crates_) {
        if (!crate || !crate->parent()) continue;
        const engine::Point local = crate->parent()->worldToNode(point);
        const engine::Point d = crate->position() - local;
        if (d.x * d.x + d.y * d.y <= kCrateTapRadius * kCrateTapRadius) {
            crate->onHit();
            return true;
        }
    }
    return false;
}

void PlanetEngine::doUseTouches() {
    // The queue closes for this frame; touches from now on count for the next one.
    std::vector<engine::Point> points;
    points.swap(touchBuffer_);
    if (points.size() > 10) points.resize(10);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const engine::Point& point = points[i];
        bool taken = false;
        if (i == 0 && hud_) taken = hud_->checkTooltipAtPosition(point);
        if (!taken) taken = checkCratesNearTouch(point);
        if (!taken) {
            for (auto& target : solvaneTargets_) {
                if (!target || !target->isVisible() || target->isHit() || target->isMissed() || target->isFinished() ||
                    !target->parent()) {
                    continue;
                }
                if (solvaneTargetsLeft_ < 2) target->setLastTarget(true);
                if (!target->parent()) continue;
                const engine::Point origin = target->parent()->nodeToWorld(target->position());
                const float radius = kTargetTapRadius * getEffectiveScale();
                const engine::Point d = origin - point;
                if (d.x * d.x + d.y * d.y > radius * radius) continue;
                solvaneHitBonus_ = 1.0f;
                target->onTouch();
                solvaneAttacksLeft_ = solvaneTargetsLeft_ > 1 ? 1 : 3;
                pickRandomSolvaneAttack(false);
                taken = true;
                break;
            }
        }
        // Hero targets are tried whatever took the point before; one target per hero at most.
        for (int hero = GladionNS::TAVO; hero <= GladionNS::PEMO; ++hero) {
            for (std::size_t t = 0; t < gladionTargets_.size(); ++t) {
                TargetObject* target = gladionTargets_[t].get();
                if (!target || target->getGladionType() != hero || target->isHit()) continue;
                const bool wasHit = target->isHit();
                checkTargetHit(target, point);
                if (!wasHit && target->isHit()) {
                    playGameSound(SoundTypeNS::EXPLODE3B, false, 1.0f, 1.0f);
                    taken = true;
                }
                break;
            }
        }
        if (taken || !enemy_) continue;

        const int enemyState = enemy_->getState();
        bool hit = enemy_->hitTest(point);
        if (!hit && tapScope_) {
            if (engine::Sprite* ring = tapScope_->getSpriteByName("instance1")) {
                hit = ring->boundingBox().containsPoint(ring->parent() ? ring->parent()->worldToNode(point) : point);
            }
        }
        ++impactHeroCounter;
        if (!getCanTriggerAbility(true) || solvaneClip_) continue;
        const bool large = hit && !enemy_->isBoss() && !enemy_->isMiniBoss();
        playImpact(point, large);
        if (hit && (enemyState == 1 || enemyState == 2)) dealTapDamage(point);
    }
}

void PlanetEngine::playImpact(const engine::Point& at, bool large) {
    const auto hero = static_cast<GladionNS::Gladion>(((impactHeroCounter % 5) + 5) % 5 + 1);
    const std::string name = VyrCharacterManager::sharedManager()->getName(hero).englishDefault;
    QuillanMenuScene* clip = QuillanMenuScene::create();
    clip->useZippedMenu(StringUtil::formatString("character_AttackImpact_%s.zip", name.c_str()));
    clip->animify("");
    clip->setPosition(worldToNode(at));
    clip->setScale(large ? 1.0f : 0.5f);
    clip->gotoAndPlay(large ? "standard_attack_1" : "passive_attack_1");
    addChild(clip);
    clip->runAction(engine::Sequence::create({engine::Delay::create(kImpactSeconds), engine::RemoveSelf::create()}));
    playGameSound(SoundTypeNS::EXPLODE3B, false, randomPitch(0.2f), large ? 0.6f : 0.35f);
}

void PlanetEngine::dealTapDamage(const engine::Point& at) {
    const bool heavy = enemy_->isBoss() || enemy_->isMiniBoss();
    if (heavy) {
        enemy_->shake(0.2f, false, true);
        doScreenShake(1.0f);
    } else {
        enemy_->shake(1.0f, false, true);
        doScreenShake(3.0f);
        if (hud_) hud_->doShake(1.0f);
    }
    BigNumber* damage = VyrBalancingManager::sharedManager()->getActiveTapDamage();
    // An enemy that is both counts as a mini-boss.
    if (enemy_->isMiniBoss()) {
        damage->multiply(kMiniBossTapFactor);
    } else if (enemy_->isBoss()) {
        damage->multiply(kBossTapFactor);
    }
    engine::RefPtr<AbstractEnemy> target(enemy_.get());
    target->doDamage(damage);
    spawnDamageNumbers(damage, static_cast<ElementNS::Element>(kWhiteElement), at + engine::Point(0.0f, 10.0f));
    if (powerClip_ && powerClip_->getCurrentZippedMenu() == "animTapBoostTarget.zip") powerClip_->gotoAndPlay("hit_start");
}

void PlanetEngine::spawnDamageNumbers(BigNumber* damage, ElementNS::Element element, const engine::Point& at) {
    if (!damage) return;
    engine::Point where = at;
    if (where == engine::Point(0.0f, 0.0f)) {
        AbstractAnimatedScene* location = locationOf(backgroundLayer_.get());
        engine::Node* container = location ? location->getEnemyContainer() : nullptr;
        if (!container) return;
        where = container->nodeToWorld(engine::Point(0.0f, 80.0f));
    }
    if (damage->getApproximateValue() < 1.0) return;
    engine::BitmapFontLabel* label =
        engine::BitmapFontLabel::create(damage->toPrettyString(), "damage_fnt.fnt", 0, engine::BitmapFontLabel::Align::Left);
    if (!label) return;
    const float dx = (static_cast<float>(MathUtil::random()) - 0.5f) * 64.0f;
    const float dy = (static_cast<float>(MathUtil::random()) - 0.5f) * 16.0f;
    label->setPosition(worldToNode(where) + engine::Point(dx, dy));
    if (element == ElementNS::NONE) {
        label->setColor(engine::Color3B(200, 200, 200));
    } else {
        label->setColor(colourFromPacked(VyrCharacterManager::getTextColorForElement(element)));
    }
    label->setScale(DirectorUtil::contentScale() * 0.5f);
    addChild(label);
    label->runAction(engine::Sequence::create(
        {engine::SineOut::create(engine::MoveBy::create(0.8f, engine::Point(0.0f, 100.0f))), engine::RemoveSelf::create()}));
    label->runAction(engine::Sequence::create(
        {engine::Delay::create(0.4f), engine::FadeTo::create(0.4f, 0), engine::RemoveSelf::create()}));
}

void PlanetEngine::initScreenShakeVars() {
    if (shakeVarsInitialised_) return;
    shakeVarsInitialised_ = true;
    for (engine::Node* node : {static_cast<engine::Node*>(this), backgroundNode_.get()}) {
        if (!node) continue;
        shakeBaseX_[node] = node->positionX();
        shakeBaseY_[node] = node->positionY();
    }
}

void PlanetEngine::doScreenShake(float strength) {
    initScreenShakeVars();
    if (shakeStrength_ < 0.01f) shakeFrameCounter_ = 0;
    shakeStrength_ = strength;
}

void PlanetEngine::updateScreenShake() {
    ++shakeFrameCounter_;
    if (shakeFrameCounter_ % 2 == 1) return;
    std::vector<engine::Node*> nodes{this};
    if (backgroundNode_) nodes.push_back(backgroundNode_.get());
    if (shakeStrength_ <= 0.0f) {
        for (engine::Node* node : nodes) {
            if (shakeBaseX_.count(node)) node->setPosition(shakeBaseX_[node], shakeBaseY_[node]);
        }
        return;
    }
    shakeSign_ = -shakeSign_;
    shakeAngle_ += shakeAngleStep_;
    const float k = getEffectiveScale();
    const bool renewed = shakeStrength_ > shakePrevious_;
    const float fx = renewed ? 0.25f : 0.5f;
    const float fy = renewed ? 0.5f : 1.0f;
    const float radians = shakeAngle_ * MathUtil::PI / 180.0f;
    const float amount = 2.0f * k * shakeStrength_ * shakeSign_;
    for (engine::Node* node : nodes) {
        if (!shakeBaseX_.count(node)) continue;
        node->setPosition(shakeBaseX_[node] + amount * std::cos(radians) * fx,
                          shakeBaseY_[node] + amount * std::sin(radians) * fy);
    }
    shakeStrength_ *= 0.85f;
    if (shakeStrength_ <= 0.2f) shakeStrength_ = 0.0f;
    shakePrevious_ = shakeStrength_;
}

void PlanetEngine::doShakeReaction(AbstractEnemy* enemy, float strength, bool b, bool flash) {
    if (enemy) enemy->shake(strength, b, flash);
    if (flash) {
        if (AbstractAnimatedScene* location = locationOf(backgroundLayer_.get())) location->colorFlash();
    }
}

void PlanetEngine::onDamage(engine::Node* sender) {
    auto* runner = dynamic_cast<AbstractCharacter*>(sender);
    if (runner && !runner->isStandardAttack()) {
        if (enemy_) enemy_->shake(0.5f, true, false);
        if (comboMenu_) comboMenu_->addDPS(0.5f);
        return;
    }
    if (comboMenu_) comboMenu_->addDPS(1.0f);
}

engine::Point PlanetEngine::getWorldPositionForEnemy(const engine::Point& offset) {
    AbstractAnimatedScene* location = locationOf(backgroundLayer_.get());
    engine::Node* container = location ? location->getEnemyContainer() : nullptr;
    if (!container) return offset;
    const engine::Point local = container->position() + offset;
    return container->parent() ? container->parent()->nodeToWorld(local) : local;
}

engine::Point PlanetEngine::getWorldPositionForEnemyAttackTarget(const engine::Point& offset) {
    if (!enemy_) return getWorldPositionForEnemy(offset + engine::Point(0.0f, 200.0f));
    AbstractAnimatedScene* location = locationOf(backgroundLayer_.get());
    engine::Node* container = location ? location->getEnemyContainer() : nullptr;
    if (!container) return offset;
    const engine::Point local = container->position() + enemy_->getAttackTargetPosition() + offset;
    return container->parent() ? container->parent()->nodeToWorld(local) : local;
}

int PlanetEngine::getFramesBetweenTouch() const { return frameCount_ - lastTouchFrame_; }

// Touches are only recorded here: one point per event into the queue that the normal state
// empties on its next frame. The time of the touch holds in-app messages back and tells rapid
// tapping apart, so it is kept even when the queue is full.
void PlanetEngine::onTouchesBegan(engine::TouchSet* touches) {
    lastTouchFrame_ = frameCount_;
    TAP_BLOCK_CHECK_FRAME = frameCount_ + kTouchMessageHoldFrames;
    IAM_TAP_BLOCKED = true;
    if (!touches || touchBuffer_.size() >= kTouchQueueLimit) return;
    engine::Touch* touch = touches->any();
    if (!touch) return;
    if (touchBuffer_.capacity() < kTouchQueueLimit) touchBuffer_.reserve(kTouchQueueLimit);
    touchBuffer_.push_back(touch->location());
}

void PlanetEngine::onTouchesMoved(engine::TouchSet*) {
    IAM_TAP_BLOCKED = true;
    TAP_BLOCK_CHECK_FRAME = frameCount_ + kTouchMessageHoldFrames;
}

void PlanetEngine::onTouchesEnded(engine::TouchSet*) {}

void PlanetEngine::keyBackClicked() {
    if (!popupStack_.empty()) {
        if (auto* popup = dynamic_cast<engine::Layer*>(popupStack_.back().get())) {
            popup->keyBackClicked();
            return;
        }
    }
    if (transitionClip_) {
        // The transition reads this as a press of the touch block and skips one part.
        TOUCH_BLOCK_IS_SELECTED = true;
        transitionClip_->update(0.0f);
        TOUCH_BLOCK_IS_SELECTED = false;
        return;
    }
    if (hud_) {
        if (engine::ImageButton* settings = hud_->getButtonByName("settings_btn")) settings->activate();
    }
}

void PlanetEngine::resetTapHint() {
    const float size = 60.0f / DirectorUtil::contentScale();
    TextLabel* label = TextLabel::create(LanguageManager::sharedManager()->getText("hud.tapHint.message", "TAP!"),
                                         "Orbitron-Black", size);
    if (!label) return;
    label->outlineType = TextLabel::OUTLINE_RING;
    label->outlineSize = 0.0125f * size;
    label->setColor(engine::Color3B(255, 255, 255));
    label->updateTexture();
    if (tapHint_) tapHint_->removeFromParentAndCleanup(true);
    tapHint_ = label;
    addChild(label);
    label->setVisible(false);
    tapHintHidden_ = true;
}

void PlanetEngine::showTapHint(const engine::Point& at, AbilityNS::Ability ability) {
    tapHintPosition_ = engine::Point(getTargetWidth() * 0.5f, worldToNode(getWorldPositionForEnemy(at)).y);
    tapHintStartFrame_ = frameCount_;
    tapHintSeconds_ = VyrAbilityManager::sharedManager()->getDuration(ability) / 60;
    if (tapHint_) {
        tapHint_->setPosition(tapHintPosition_);
        tapHint_->setVisible(true);
    }
    tapHintHidden_ = false;
    tapHintAbility_ = ability;
    if (ability == 104) showTapScope(GladionNS::TAVO);
    if (ability == 205) showTapScope(GladionNS::BRANT);
    if (ability == 406) showTapScope(GladionNS::IRU);
}

void PlanetEngine::updateTapHintOpacity(int elapsedFrames) {
    auto* rgba = dynamic_cast<engine::RGBA*>(tapHint_.get());
    if (!rgba) return;
    const int c = std::max(0, elapsedFrames);
    const float d = std::clamp(static_cast<float>(c) / 24.0f * 255.0f, 0.0f, 255.0f);
    const float e = std::clamp((150.0f - static_cast<float>(std::max(1, c))) / 150.0f * 15.0f, 0.0f, 1.0f);
    const int f = static_cast<int>(std::max(0.0f, d * e));
    const int opacity = (e == 1.0f && (frameCount_ / 2) % 2 == 1) ? std::max(0, f - 50) : f;
    rgba->setOpacity(static_cast<std::uint8_t>(std::clamp(opacity, 0, 255)));
}

void PlanetEngine::updateTapHint() {
    if (tapHintHidden_ || !tapHint_) return;
    if (!VyrAbilityManager::sharedManager()->getIsActive(tapHintAbility_)) tapHintStartFrame_ = frameCount_ - 240;
    updateTapHintOpacity(frameCount_ - tapHintStartFrame_);
    const float scale = DirectorUtil::contentScale();
    tapHint_->setPosition(tapHintPosition_ + engine::Point(0.0f, shakeStrength_ * 5.0f) * scale);
    const float sinceTouch = static_cast<float>(getFramesBetweenTouch() + 1) / 5.0f;
    tapHint_->setScale(scale + (sinceTouch > 0.0f ? 0.382f / sinceTouch : 0.382f));
    tapHint_->setVisible(true);
}

void PlanetEngine::showTapScope(GladionNS::Gladion hero) {
    if (tapScope_) tapScope_->removeFromParentAndCleanup(true);
    tapScope_.reset();
    AbstractAnimatedScene* location = locationOf(backgroundLayer_.get());
    if (!location) return;
    QuillanMenuScene* scope = QuillanMenuScene::create();
    scope->useZippedMenu("animTapBoostTarget.zip");
    scope->animify("");
    scope->setPosition(location->worldToNode(getWorldPositionForEnemy(engine::Point(0.0f, 164.0f))));
    scope->setScale(1.382f);
    scope->gotoAndPlay(1);
    location->addChild(scope);
    tapScope_ = scope;
    tapScopeSecondsLeft_ = static_cast<float>(tapHintSeconds_);
    if (backgroundNode_) tapScopeBackgroundBase_ = backgroundNode_->position();
    lastTouchFrame_ = frameCount_ + 240;
    tapScopeColour_ = VyrCharacterManager::getBarColorForElement(VyrCharacterManager::sharedManager()->getElementTypeByGladion(hero));
}

void PlanetEngine::updateTapScope(float dt) {
    QuillanMenuScene* scope = tapScope_.get();
    if (!scope) return;
    if (scope->currentFrameLabel() == "out_end") {
        scope->removeFromParentAndCleanup(true);
        tapScope_.reset();
        return;
    }
    const bool active = VyrAbilityManager::sharedManager()->getIsActive(tapHintAbility_);
    if (active) {
        scope->setVisible(true);
    } else if (tapScopeSecondsLeft_ > 0.5f) {
        scope->removeFromParentAndCleanup(true);
        tapScope_.reset();
        return;
    }
    const int sinceTouch = getFramesBetweenTouch();
    if (engine::Sprite* ring = scope->getSpriteByName("instance1")) {
        const auto grey = static_cast<std::uint8_t>(std::max(192, 255 - 2 * std::max(0, sinceTouch)));
        ring->setColor(engine::Color3B(grey, grey, grey));
    }
    if (tapScopeSecondsLeft_ <= 0.0f && !scope->isPlaying()) {
        scope->gotoAndPlay("out_start");
    } else {
        const int frame = scope->currentFrame();
        const bool idleRange = frame > scope->getFrameByLabel("hit_end") && frame < scope->getFrameByLabel("idle_loop_end");
        if (idleRange || sinceTouch > 1) {
            const std::string label = scope->currentFrameLabel();
            if (label == "idle_loop_end" || label == "hit_end") scope->stop();
        } else {
            scope->gotoAndPlay("hit_start");
            tapScopeHitFrame_ = frameCount_;
        }
    }
    if (scope->parent()) scope->setPosition(scope->parent()->worldToNode(getWorldPositionForEnemy(engine::Point(0.0f, 164.0f))));
    tapScopeSecondsLeft_ -= dt;
}

void PlanetEngine::removeTapScope() {
    tapScopeSecondsLeft_ = 3.0f;
    if (tapScope_) tapScope_->removeFromParentAndCleanup(true);
    tapScope_.reset();
    if (tapHint_) tapHint_->setVisible(false);
}

// ===== Combat: heroes in battle =====

namespace {

// Who attacks on each beat: positions in the attack list (a position past its end is skipped).
const std::vector<std::vector<std::size_t>> kBeatAttackers = {{0, 3}, {1, 2, 3}, {0, 4}, {2}, {0, 4}, {1, 2}, {0, 4}, {2}};

constexpr int kBeatFrames = 26;
constexpr int kDeadEnemyBeatLimit = 60;
constexpr int kReadyNever = 1000000000;
constexpr double kReadyCap = 36000.0;

}  // namespace

void PlanetEngine::updateBeats() {
    if (addGladionPopup_ || areaAnnouncement_ || idleEarningsPopup_ || powerAttack_ || powerClip_) return;
    if (static_cast<bool>(solvaneClip_) != (solvaneCountdown_ >= 1)) return;
    if (enemy_) {
        if (enemy_->isBoss() && enemy_->getState() == 3) return;
        if (enemy_->getState() == 4) {
            ++deadEnemyBeatChecks_;
        } else {
            deadEnemyBeatChecks_ = 0;
        }
        if (deadEnemyBeatChecks_ > kDeadEnemyBeatLimit) return;
    }
    if (DebugManager::DEBUG_NO_DPS || !gladionTargets_.empty() || frameCount_ % kBeatFrames != 0) return;
    beat_ = beat_ == 7 ? 0 : beat_ + 1;
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    std::vector<GladionNS::Gladion> shown;
    for (auto& runner : runnerList_) {
        if (runner && !heroes->isGladionHidden(runner->getGladionType())) shown.push_back(runner->getGladionType());
    }
    bool attacked = false;
    for (GladionNS::Gladion hero : getBeatAttackers(beat_, shown)) {
        auto found = runners_.find(hero);
        if (found == runners_.end() || !found->second) continue;
        found->second->setStandardAttack(false);
        found->second->doAttack();
        attacked = true;
    }
    if (attacked) playGameSound(SoundTypeNS::LASERSTRIKE, false, -1.0f, 0.7f);
}

std::vector<GladionNS::Gladion> PlanetEngine::getBeatAttackers(int beat, std::vector<GladionNS::Gladion> shown) {
    // With hero 1 among two or more, the lowest other hero leads and hero 1 comes second.
    const auto one = std::find(shown.begin(), shown.end(), GladionNS::TAVO);
    if (shown.size() >= 2 && one != shown.end()) {
        shown.erase(one);
        std::sort(shown.begin(), shown.end());
        shown.insert(shown.begin() + 1, GladionNS::TAVO);
    }
    std::vector<GladionNS::Gladion> attackers;
    if (beat < 0 || beat > 7) return attackers;
    for (std::size_t position : kBeatAttackers[static_cast<std::size_t>(beat)]) {
        if (position < shown.size()) attackers.push_back(shown[position]);
    }
    return attackers;
}

void PlanetEngine::updateGladions() {
    if (DebugManager::DEBUG_NO_MOTION && DebugManager::DEBUG_NO_DPS) return;
    for (auto& runner : runnerList_) {
        if (runner) runner->update(kFrame);
    }
}

void PlanetEngine::updateGladionDamage() {
    for (auto& runner : runnerList_) {
        if (!runner) continue;
        engine::Node* clip = runner->getScene();
        if (clip && clip->isVisible()) runner->accumulate();
    }
}

void PlanetEngine::updateGladionAbilities() {
    VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    const double m = abilities->getActiveCooldownMultiplier();
    for (int id = GladionNS::TAVO; id <= GladionNS::PEMO; ++id) {
        const auto hero = static_cast<GladionNS::Gladion>(id);
        double& frames = framesUntilReady_[hero];
        if (frames > 0.0 && !abilities->getIsActive(heroes->getCurrentAbilityForGladion(hero))) {
            frames = std::max(0.0, frames - m);
        }
    }
    updateCreditPickups();
}

void PlanetEngine::updateCreditPickups() {
    VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
    for (int id = GladionNS::TAVO; id <= GladionNS::PEMO; ++id) {
        const auto hero = static_cast<GladionNS::Gladion>(id);
        const bool active = abilities->getHasInstantCreditBoost(id);
        auto found = creditPickups_.find(hero);
        if (active && found == creditPickups_.end()) {
            VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
            const auto element = static_cast<ElementNS::Element>(heroes->getElementTypeByGladion(hero));
            QuillanMenuScene* clip = QuillanMenuScene::create();
            clip->useZippedMenu(StringUtil::formatString("anim%sPlanetoidPickup.zip", heroes->getElementName(element).c_str()));
            clip->loopCount = 999;
            clip->animify("");
            clip->gotoAndPlay(1);
            addChild(clip);
            found = creditPickups_.emplace(hero, engine::RefPtr<QuillanMenuScene>(clip)).first;
            creditPickupActive_[hero] = true;
        }
        if (found == creditPickups_.end() || !found->second) continue;
        QuillanMenuScene* clip = found->second.get();
        if (active) clip->setPosition(worldToNode(getWorldPositionForEnemyAttackTarget(engine::Point(0.0f, -130.0f))));
        if (creditPickupActive_[hero] != active) {
            creditPickupActive_[hero] = active;
            if (active) {
                clip->gotoAndPlay(1);
            } else {
                clip->stop();
                clip->unscheduleUpdate();
            }
        }
    }
}

void PlanetEngine::updateGladionUpgradeTells() {
    for (auto& entry : upgradeTells_) {
        QuillanMenuScene* tell = entry.second.get();
        if (!tell) continue;
        tell->update(kFrame);
        if ((frameCount_ / 90) % 4 == 0 && frameCount_ % 90 == 0) tell->gotoAndPlay("upgradeAnim2_start");
        if (tell->currentFrameLabel() == "upgrade_on_end") tell->gotoAndStop(5);
    }
}

void PlanetEngine::updatePowerButtonTells() {
    for (auto& entry : powerTells_) {
        QuillanMenuScene* tell = entry.second.get();
        if (!tell) continue;
        if (!enemy_) {
            tell->gotoAndStop(0);
            continue;
        }
        const int element = VyrCharacterManager::sharedManager()->getElementTypeByGladion(entry.first);
        const bool weak = enemies()->getDamageBonusForEnemyWithElement(enemy_.get(), element) > 0.0f;
        if (weak && clickblockCount_ <= 0 && popupStack_.empty() && !powerAttack_) {
            const std::string label = tell->currentFrameLabel();
            if (label == "inactive_end" || label == "active_end") {
                tell->gotoAndStop(0);
            } else if (!tell->isPlaying()) {
                tell->gotoAndPlay("inactive_start");
            }
        }
    }
}

void PlanetEngine::onGladionAbilityButtonPressed(GladionNS::Gladion hero) {
    if (!getCanTriggerAbility(true) || getFramesUntilAbilityIsReady(hero) >= 1) return;
    hideAreaAnnouncement();
    startGladionAbility(hero);
    playGameSound(SoundTypeNS::SPECIAL_ATTACK_BUTTON, false, 1.0f, 1.0f);
}

void PlanetEngine::startGladionAbility(GladionNS::Gladion hero) {
    const AbilityNS::Ability ability = VyrCharacterManager::sharedManager()->getCurrentAbilityForGladion(hero);
    VyrAbilityManager::sharedManager()->setAbilityActive(ability, true);
    showPowerAnnouncement(ability);
}

void PlanetEngine::showPowerAnnouncement(AbilityNS::Ability ability) {
    announcedAbility_ = ability;
    VyrPowerAnnouncement::ABILITY = ability;
    if (powerAnnouncement_) powerAnnouncement_->removeFromParentAndCleanup(true);
    powerAnnouncement_.reset();
    destroyAllGladionTargets();
    VyrPowerAnnouncement* banner = VyrPowerAnnouncement::create();
    if (banner) {
        banner->gotoAndPlay(1);
        if (foregroundNode_) foregroundNode_->addChild(banner);
        powerAnnouncement_ = banner;
    }
    setState(PlanetEngineStateNS::POWER);
    if (!clickblockOnPowerAnnouncement_) {
        clickblockOnPowerAnnouncement_ = true;
        increaseClickblock();
    }
}

void PlanetEngine::endPowerAttack() {
    if (!powerAttack_) return;
    VyrAbilityManager::sharedManager()->setAbilityActive(powerAttack_->getAbilityType(), false);
    powerAttack_->stopSoundLoop();
    powerAttack_->removeFromParentAndCleanup(true);
    powerAttack_.reset();
}

void PlanetEngine::doAbility(AbilityNS::Ability ability) {
    VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    const auto hero = static_cast<GladionNS::Gladion>(abilities->getGladion(ability));
    std::string target = "enemy";
    if (enemy_ && enemy_->isMiniBoss()) target = "miniboss";
    if (enemy_ && enemy_->isBoss()) target = "boss";
    VyrEventTrackingManager::sharedManager()->trackEventWithParameters(
        "ability_use", {{"power_name", abilities->getInternalName(ability)},
                        {"powers_already_activated", StringUtil::formatString("%d", abilities->getNumberOfActiveAbilities())},
                        {"gladion", heroes->getName(hero).englishDefault},
                        {"ability_name", abilities->getName(ability, false)},
                        {"ability_tier", StringUtil::formatString("%d", abilities->getStars(ability))},
                        {"ability_level", StringUtil::formatString("%d", abilities->getLevel(ability))},
                        {"target_type", target}});
    endPowerAttack();
    const int type = abilities->getType(ability);
    if (type == 6) {
        if (powerClip_) powerClip_->removeFromParentAndCleanup(true);
        QuillanMenuScene* clip = QuillanMenuScene::create();
        clip->useZippedMenu("animPowerCooldownReset.zip");
        cooldownCut_ = 30;
        const int start = clip->getFrameByLabel("start_flashes");
        for (int i = 0; i < 5 && start >= 1; ++i) {
            const int frame = start + 13 * i;
            if (frame <= clip->totalFrames()) clip->addFrameScript(frame, this, &PlanetEngine::triggerAnimCooldown, i + 1, true);
        }
        clip->gotoAndPlay(1);
        addChild(clip);
        powerClip_ = clip;
    } else if (type == 1) {
        startAbility(ability);
    }
    abilities->startAbility(ability);
    framesUntilReady_[hero] = abilities->getAbilityCooldown(ability);
    VyrHud::INVALIDATE = true;
}

void PlanetEngine::startAbility(AbilityNS::Ability ability) {
    if (powerAttack_) return;
    AbstractAnimatedScene* location = locationOf(backgroundLayer_.get());
    if (!location) return;
    engine::Node* container = location->getOvergroundAbilityContainer();
    if (!container) return;
    engine::Point at = container->worldToNode(getWorldPositionForEnemyAttackTarget(engine::Point(0.0f, 160.0f)));
    if (ability == 102 || ability == 403) {
        at = engine::Point(0.0f, at.y - 40.0f);
    } else if (ability == 107) {
        at = engine::Point(0.0f, 90.0f);
    } else if (ability == 307) {
        container = location->getUnderGladionContainer();
        if (!container) return;
        float y = container->parent()
                      ? container->parent()->worldToNode(getWorldPositionForEnemyAttackTarget(engine::Point())).y
                      : 0.0f;
        y -= 200.0f;
        const int place = location->getLocationType();
        if (place == 1 || place == 10) y -= 50.0f;
        at = engine::Point(getTargetWidth() * 0.5f, y);
    }
    AbstractPowerAttack* attack = VyrAbilityManager::sharedManager()->createPowerAttack(ability);
    if (!attack) return;
    attack->init();
    attack->setAnchorPoint(engine::Point(0.0f, 0.0f));
    attack->setScale(1.0f);
    attack->setPosition(at);
    powerAttack_ = attack;
    attack->gotoAndPlay(1);
    container->addChild(attack);
}

int PlanetEngine::triggerAnimCooldown(int hero) {
    if (hero < GladionNS::TAVO || hero > GladionNS::PEMO) return 0;
    double& frames = framesUntilReady_[static_cast<GladionNS::Gladion>(hero)];
    if (frames > 0.0) frames = std::max(0.0, frames - cooldownCut_ * 60.0);
    if (!hud_) return 0;
    hud_->updateImmediately();
    engine::Node* ring = hud_->getChildByName(StringUtil::formatString("ring_%d", hero));
    if (!ring || !ring->parent()) return 0;
    QuillanMenuScene* clip = QuillanMenuScene::create();
    clip->useZippedMenu("animCooldown.zip");
    clip->animify("");
    clip->setPosition(hud_->worldToNode(ring->parent()->nodeToWorld(ring->position())));
    if (clip->totalFrames() >= 18) clip->addFrameScript(18, clip, &QuillanMenuScene::removeFromParentAndCleanup, 1, true);
    clip->gotoAndPlay(1);
    hud_->addChild(clip);
    return 0;
}

int PlanetEngine::getFramesUntilAbilityIsReady(GladionNS::Gladion hero) {
    if (VyrCharacterManager::sharedManager()->getCurrentAbilityForGladion(hero) == AbilityNS::NONE) return kReadyNever;
    return static_cast<int>(std::clamp(framesUntilReady_[hero], 0.0, kReadyCap));
}

void PlanetEngine::setAbilityReady(GladionNS::Gladion hero, int frames) { framesUntilReady_[hero] = frames; }

void PlanetEngine::onShowPreRun() {
    if (!DebugManager::check(state_ == PlanetEngineStateNS::NORMAL, "the pre-run popup opened outside the normal state")) return;
    setState(PlanetEngineStateNS::WAITING);
    if (!preRunPopupShown_) {
        preRunPopupShown_ = true;
        increaseClickblock();
    }
}

void PlanetEngine::onHidePreRun() {
    if (preRunPopupShown_) {
        preRunPopupShown_ = false;
        decreaseClickblock();
    }
    InAppMessageManager::IAM_BLOCKED = false;
    if (hud_) hud_->updateImmediately();
}

void PlanetEngine::onGladionUpgradeButtonPressed(GladionNS::Gladion hero, engine::Node* button, bool withEffect) {
    VyrUserManager* user = VyrUserManager::sharedManager();
    BigNumber* cost = VyrBalancingManager::sharedManager()->getCostOfUpgradeForGladion(hero);
    if (!cost || !user->getCanAffordCredits(cost)) return;
    engine::RefPtr<BigNumber> price(BigNumber::create(cost));
    VyrGameManager::sharedManager()->incrementGladion(hero);
    user->removeFromTotalCredits(price.get());
    updateUserData();
    GLADION_UPGRADED = true;
    if (button && withEffect && hud_ && button->parent()) {
        if (ParticleSystem* particles = ParticleSystem::create("particle_buy")) {
            particles->setAutoRemoveOnFinish(true);
            particles->setDuration(1.0f / 12.0f);
            particles->setPosVar(engine::Point(particles->posVar().x, particles->posVar().x));
            particles->setScaleAllVars(1.3f);
            particles->setPosition(hud_->worldToNode(button->parent()->nodeToWorld(button->position())));
            hud_->addChild(particles);
        }
    }
    const long level = static_cast<long>(VyrCharacterManager::sharedManager()->getLevelForGladion(hero)) - 1;
    playGameSound(SoundTypeNS::UPGRADE3, false, upgradePitchForLevel(level), 0.4f);
}

float PlanetEngine::upgradePitchForLevel(long level) {
    const float pitch = static_cast<float>(level % 10) * 0.05f + static_cast<float>((level / 10) % 10) * 0.1f + 0.68f;
    return std::min(2.0f, pitch);
}

int PlanetEngine::onPlayLevelUpFlashSound(int) {
    levelUpSoundId_ = playGameSound(SoundTypeNS::HIGH_BIP_SHORT2, true, 1.0f, 1.0f);
    runAction(engine::Sequence::create({engine::Delay::create(0.2f), engine::Call::create([this]() { onStopLevelUpFlashSound(0); })}));
    return 0;
}

int PlanetEngine::onStopLevelUpFlashSound(int) {
    if (levelUpSoundId_ > 0) VyrAudioManager::sharedManager()->stopEffect(levelUpSoundId_);
    levelUpSoundId_ = 0;
    return 0;
}

bool PlanetEngine::getShouldShowAddGladionPopup() {
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    if (RESTARTING || !VyrCloudSaveManager::MASTER_CLOUD_ID.empty()) return false;
    if (!VyrUserManager::sharedManager()->isLastDetectedCountryValid()) return false;
    const int count = heroes->getGladionCount();
    if (count > 4 || addGladionPopup_) return false;
    const std::map<int, int> table = VyrBalancingManager::getGladionUnlockStages();
    const auto found = table.find(static_cast<int>(VyrGameManager::sharedManager()->getStage()));
    return found != table.end() && count < found->second;
}

void PlanetEngine::doShowAddGladionPopup() {
    hideMenuBarClickblock();
    moveGameBack(true);
    engine::Node* popup = peers().createAddGladionPopup ? peers().createAddGladionPopup() : nullptr;
    if (!popup) return;
    displayPopup(popup);
    addGladionPopup_ = popup;
    InAppMessageManager::IAM_BLOCKED = false;
}

void PlanetEngine::unlockGladionsIfNecessary() {
    const std::map<int, int> table = VyrBalancingManager::getGladionUnlockStages();
    if (table.empty()) return;
    const std::int64_t stage = VyrGameManager::sharedManager()->getStage();
    int target = 0;
    if (stage >= table.rbegin()->first) {
        target = table.rbegin()->second;
    } else {
        for (const auto& entry : table) {
            if (entry.first <= stage) target = entry.second;
        }
    }
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    const std::vector<GladionNS::Gladion> order = VyrBalancingManager::getGladionUnlockOrder();
    for (int pass = 0; pass < 5; ++pass) {
        const int count = heroes->getGladionCount();
        if (count >= target || count >= static_cast<int>(order.size())) break;
        const GladionNS::Gladion hero = order[static_cast<std::size_t>(count)];
        const int levels = VyrBalancingManager::getGladionLevelAtUnlock(count);
        for (int i = 0; i < levels; ++i) VyrGameManager::sharedManager()->incrementGladion(hero);
        BigNumber* bonus = VyrBalancingManager::getGladionUnlockBonus(count);
        if (bonus && bonus->isGreaterThanZero()) VyrUserManager::sharedManager()->addToTotalCredits(bonus, "");
        onGladionAdded(hero);
        if (heroes->getGladionCount() <= count) break;
    }
}

void PlanetEngine::onGladionAdded(GladionNS::Gladion hero) {
    heroAdded = true;
    GLADION_UPGRADED = true;
    VyrCharacterManager::sharedManager()->cycleAbilityForGladion(hero);
    framesUntilReady_[hero] = DebugManager::DEBUG_ENABLED ? 180.0 : 600.0;
}

engine::Point PlanetEngine::getWorldPositionForGladionFloor(GladionNS::Gladion hero) {
    auto found = runners_.find(hero);
    AnimatedMenuScene* clip = found != runners_.end() && found->second ? found->second->getCharacter() : nullptr;
    engine::Sprite* marker = clip ? clip->getSpriteByNameNotNull("floor_marker") : nullptr;
    return marker && marker->parent() ? marker->parent()->nodeToWorld(marker->position()) : engine::Point();
}

engine::Point PlanetEngine::getWorldPositionForGladionCenter(GladionNS::Gladion hero) {
    auto found = runners_.find(hero);
    AnimatedMenuScene* clip = found != runners_.end() && found->second ? found->second->getCharacter() : nullptr;
    engine::Sprite* marker = clip ? clip->getSpriteByNameNotNull("centre_marker") : nullptr;
    return marker && marker->parent() ? marker->parent()->nodeToWorld(marker->position()) : engine::Point();
}

// ===== Combat: super attack and tap targets =====

namespace {

// Hero ids on the 5 x 5 grid of tap-target places, rows from the top; each hero holds five cells.
constexpr int kTargetGrid[5][5] = {
    {5, 3, 4, 3, 5}, {1, 4, 3, 2, 4}, {3, 1, 5, 4, 2}, {1, 3, 2, 1, 4}, {5, 2, 1, 2, 5},
};

// The order of the four super-attack target slots, shuffled once per process.
std::vector<int> solvaneSlotOrder;

constexpr float kHeroTargetScale = 140.0f;
constexpr float kGeyserTargetScale = 168.0f;
constexpr float kSolvaneTargetSpeed = 1.0f / 30.0f;
constexpr int kSolvaneTargets = 5;

}  // namespace

std::vector<engine::Point> PlanetEngine::generateTargetPositions(GladionNS::Gladion hero) {
    std::vector<engine::Point> points;
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column) {
            if (kTargetGrid[row][column] == hero) {
                points.emplace_back(static_cast<float>(column - 2) * 0.5f, static_cast<float>(2 - row) * 0.5f);
            }
        }
    }
    DebugManager::check(points.size() >= 5, "a hero with fewer than five target places");
    while (points.size() < 5) {
        points.emplace_back(static_cast<float>(MathUtil::random()), static_cast<float>(MathUtil::random()));
    }
    NumberUtil::shuffle(points);
    return points;
}

void PlanetEngine::spawnTargets(engine::Node* sender, bool single) {
    if (getIsAboutToChangeScene()) return;
    GladionNS::Gladion hero = GladionNS::NONE;
    if (auto* attack = dynamic_cast<AbstractPowerAttack*>(sender)) {
        hero = attack->getGladionType();
    } else if (auto* runner = dynamic_cast<AbstractCharacter*>(sender)) {
        hero = runner->getGladionType();
    }
    std::vector<engine::Point> positions = generateTargetPositions(hero);
    float scale = kHeroTargetScale;
    int skipped = static_cast<int>(std::floor(MathUtil::random() * static_cast<double>(positions.size())));
    if (dynamic_cast<VyrPowerAttackWaterGeyser*>(sender)) {
        skipped = -1;
        positions = {{-1.0f, 0.0f}, {-0.5f, 0.172f}, {0.0f, 0.288f}, {0.5f, 0.3215f}, {1.0f, 0.228f}};
        scale = kGeyserTargetScale;
    }
    if (single) positions.assign(1, engine::Point(0.0f, 0.0f));
    const engine::Point base(0.0f, 100.0f);
    float delay = 0.5f;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (i >= 1 && static_cast<int>(i) == skipped) {
            delay += 0.4f;
            continue;
        }
        const engine::Point destination = base + positions[i] * scale;
        const engine::Point start = (destination + base) * 0.5f;
        TargetObject* target = addGladionTargetObject(hero, getWorldPositionForEnemy(start));
        if (!target) continue;
        delay += 0.2f;
        target->setAppearDelay(static_cast<int>(std::lround(delay * 60.0f)) + 1);
        engine::Node* holder = target->parent();
        const engine::Point goal = holder ? holder->worldToNode(getWorldPositionForEnemy(destination)) : destination;
        target->runAction(engine::Sequence::create(
            {engine::Delay::create(delay), engine::ExpoOut::create(engine::MoveTo::create(0.5f, goal))}));
    }
}

void PlanetEngine::spawnFeedback(engine::Node*, int) {}

// No part of the game puts a super-attack button into its slot, so there is nothing to move.
void PlanetEngine::moveSolvaneButtonIn() {
    if (solvaneButton_) solvaneButton_->setPosition(solvaneButtonAnchor_);
}

TargetObject* PlanetEngine::addGladionTargetObject(GladionNS::Gladion hero, const engine::Point& at) {
    TargetObject* target = TargetObject::create(true, getEffectiveScale());
    if (!target) return nullptr;
    target->setGladionType(hero);
    const int element = VyrCharacterManager::sharedManager()->getElementTypeByGladion(hero);
    target->setColor(colourFromPacked(VyrCharacterManager::getBarColorForElement(element)));
    target->resetSmall();
    engine::Node* holder = foregroundNode_ ? foregroundNode_.get() : this;
    target->setPosition(holder->worldToNode(at));
    holder->addChild(target);
    gladionTargets_.emplace_back(target);
    return target;
}

void PlanetEngine::checkTargetHit(TargetObject* target, const engine::Point& at) {
    if (!target || !target->isVisible() || target->isHit() || target->isMissed() || target->isFinished() ||
        !target->parent()) {
        return;
    }
    const engine::Point origin = target->parent()->nodeToWorld(target->position());
    const float radius = kTargetTapRadius * getEffectiveScale();
    const engine::Point d = origin - at;
    if (d.x * d.x + d.y * d.y > radius * radius) return;
    target->onTouch();
    if (!enemy_) return;
    const GladionNS::Gladion hero = target->getGladionType();
    for (auto& runner : runnerList_) {
        if (!runner || runner->getGladionType() != hero) continue;
        runner->setStandardAttack(true);
        runner->doAttack();
    }
    doScreenShake(2.0f);
    enemy_->shake(1.0f, false, true);
    if (AbstractAnimatedScene* location = locationOf(backgroundLayer_.get())) location->colorFlash();
    if (comboMenu_) comboMenu_->addCombo();
}

void PlanetEngine::updateTargetObjects() {
    for (auto it = gladionTargets_.begin(); it != gladionTargets_.end();) {
        TargetObject* target = it->get();
        if (target && target->isVisible() && !transitionClip_) target->update(0.0f);
        if (!target || target->isFinished()) {
            if (target && target->isMissed() && comboMenu_) comboMenu_->subtractCombo();
            if (target) target->removeFromParentAndCleanup(true);
            it = gladionTargets_.erase(it);
        } else {
            ++it;
        }
    }
}

void PlanetEngine::destroyAllGladionTargets() {
    for (auto& target : gladionTargets_) {
        if (target) target->removeFromParentAndCleanup(true);
    }
    gladionTargets_.clear();
}

void PlanetEngine::triggerSolvane() {
    solvaneTargetsLeft_ = kSolvaneTargets;
    solvaneTargetsSpawned_ = 0;
    solvaneCountdown_ = 0;
    if (solvaneClip_) solvaneClip_->removeFromParentAndCleanup(true);
    QuillanMenuScene* clip = QuillanMenuScene::create();
    clip->useZippedMenu("VyrSolvaneAttacks.zip");
    clip->setScale(1.0f);
    clip->setAnchorPoint(engine::Point(0.0f, 0.0f));
    clip->setPosition(0.0f, 0.0f);
    clip->gotoAndPlay(0);
    // The battle advances the clip itself.
    clip->autoUpdate = false;
    clip->unscheduleUpdate();
    if (engine::Node* anchor = getChildByName("bottom_target")) {
        KDisplayObjectUtil::insertAtDepth(clip, anchor);
    } else {
        addChild(clip);
    }
    solvaneClip_ = clip;
    solvaneRunning_ = true;
    runAction(engine::Sequence::create(
        {engine::Delay::create(0.45f), engine::Call::create([this]() { onPlaySolvaneWooshSound(0); })}));
    solvaneHitBonus_ = 0.0f;
    solvaneLastAttack_ = -1;
}

void PlanetEngine::removeSolvaneTargets() {
    for (auto& target : solvaneTargets_) {
        if (target) target->removeFromParentAndCleanup(true);
    }
    solvaneTargets_.clear();
    if (solvaneSpecialHolder_) solvaneSpecialHolder_->removeFromParentAndCleanup(true);
    solvaneSpecialHolder_.reset();
    solvaneSpecial_.reset();
    solvaneSpecialTarget_.reset();
}

void PlanetEngine::updateSolvane() {
    QuillanMenuScene* clip = solvaneClip_.get();
    if (!clip) return;
    engine::RefPtr<QuillanMenuScene> hold(clip);
    clip->QuillanMenuScene::update(kFrame);
    if (solvaneCountdown_ >= 1) {
        --solvaneCountdown_;
        return;
    }
    const int frame = clip->currentFrame();
    clip->setPositionY(frame > 67 && frame < 237 ? 100.0f : 0.0f);
    const bool bossGone = !enemy_ || enemy_->getRemainingHealth()->isLessThanOrEqualToZero();
    if (bossGone || solvaneFinished_) {
        removeSolvaneTargets();
        if (!clip->isPlaying()) {
            const int out = clip->getFrameByLabel("out");
            if (frame < out) clip->gotoAndPlay("out");
        }
        if (clip->currentFrameLabel() == "out_end" || clip->currentFrame() >= clip->totalFrames()) {
            onSolvaneAttackEnd();
            return;
        }
    }
    const std::string label = clip->currentFrameLabel();
    if (label == "in_end") {
        doSolvaneNextTarget();
        if (solvaneCountdown_ <= 0) updateSolvaneTargetObjects();
        return;
    }
    const bool attack = label.rfind("heavy_attack_", 0) == 0 || label.rfind("attack_", 0) == 0;
    if (attack && label.find("_end") != std::string::npos) {
        if (solvaneAttacksLeft_ >= 1) {
            pickRandomSolvaneAttack(false);
        } else if (solvaneTargetsLeft_ > 0) {
            doSolvaneNextTarget();
            if (solvaneCountdown_ > 0) return;
        } else {
            clip->gotoAndPlay(clip->getFrameByLabel("out") - 2);
            solvaneFinished_ = true;
            clip->setPositionY(0.0f);
            onPlaySolvaneWooshSound(0);
        }
    }
    updateSolvaneTargetObjects();
}

void PlanetEngine::doSolvaneNextTarget() {
    const bool anyAlive = std::any_of(solvaneTargets_.begin(), solvaneTargets_.end(),
                                      [](const engine::RefPtr<TargetObject>& t) { return t && !t->isFinished(); });
    if (!anyAlive && solvaneTargetsSpawned_ > 4) {
        solvaneTargetsSpawned_ = 0;
        solvaneCountdown_ = 1;
        solvaneFinished_ = true;
        onPlaySolvaneWooshSound(0);
    }
    if (solvaneCountdown_ > 0 || !solvaneClip_) return;
    solvaneClip_->gotoAndStop("in_end");
    if (!anyAlive) {
        ++solvaneTargetsSpawned_;
        spawnSolvaneTargetObject();
    }
}

void PlanetEngine::pickRandomSolvaneAttack(bool) {
    const int left = solvaneAttacksLeft_;
    --solvaneAttacksLeft_;
    std::vector<int> candidates;
    for (int attack = 1; attack <= 3; ++attack) {
        if (attack != solvaneLastAttack_) candidates.push_back(attack);
    }
    const auto index = static_cast<std::size_t>(MathUtil::random() * 0.999 * static_cast<double>(candidates.size()));
    solvaneLastAttack_ = candidates[std::min(index, candidates.size() - 1)];
    if (solvaneClip_) {
        solvaneClip_->gotoAndPlay(StringUtil::formatString(left < 2 ? "heavy_attack_%d" : "attack_%d", solvaneLastAttack_));
    }
    doSolvaneDamage();
    --solvaneTargetsLeft_;
}

BigNumber* PlanetEngine::solvaneDamageFor(BigNumber* maxHealth, int targetsLeft, float hitBonus) {
    BigNumber* damage = BigNumber::create(maxHealth);
    damage->multiply(0.5f / 6.0f);
    if (targetsLeft == 0 || targetsLeft == 1) damage->multiply(0.5f);
    if (hitBonus <= 0.5f) damage->multiply(0.5f);
    return damage;
}

void PlanetEngine::doSolvaneDamage() {
    if (!enemy_) return;
    clearAccumulatedDamage();
    engine::RefPtr<AbstractEnemy> target(enemy_.get());
    BigNumber* damage = solvaneDamageFor(target->getMaxHealth(), solvaneTargetsLeft_, solvaneHitBonus_);
    target->doDamage(damage);
    spawnDamageNumbers(damage, static_cast<ElementNS::Element>(kWhiteElement), engine::Point(0.0f, 0.0f));
    onDamage(solvaneClip_.get());
    if (solvaneHitBonus_ > 0.0f) {
        target->shake(3.0f, false, true);
        if (AbstractAnimatedScene* location = locationOf(backgroundLayer_.get())) location->colorFlash();
        doScreenShake(5.0f);
    } else {
        target->shake(2.0f, false, false);
        doScreenShake(3.0f);
    }
    runAction(engine::Sequence::create(
        {engine::Delay::create(0.25f), engine::Call::create([this]() { onPlaySolvanePunchSound(0); })}));
    if (comboMenu_) comboMenu_->addCombo();
}

void PlanetEngine::spawnSolvaneTargetObject() {
    const float a = 0.2f, b = 0.15f;
    const float s = scale() * 508.4746f;
    const engine::Point slots[4] = {{-a, b}, {a, b}, {-a, a + b}, {a, a + b}};
    if (solvaneSlotOrder.empty()) {
        solvaneSlotOrder = {0, 1, 2, 3};
        NumberUtil::shuffle(solvaneSlotOrder, -1);
    }
    engine::Point slot = slots[solvaneSlotOrder[static_cast<std::size_t>(solvaneTargetsSpawned_ % 4)]];
    if (solvaneTargetsLeft_ <= 1) slot = engine::Point(0.0f, b);
    const engine::Point at = slot * s + getWorldPositionForEnemy(engine::Point(0.0f, 0.0f));
    TargetObject* target = addSolvaneTargetObject(at, kSolvaneTargetSpeed);
    addSolvaneSpecial(at);
    solvaneSpecialTarget_ = target;
}

TargetObject* PlanetEngine::addSolvaneTargetObject(const engine::Point& at, float speed) {
    TargetObject* target = TargetObject::create(false, getEffectiveScale());
    if (!target) return nullptr;
    target->setGradeByRing(true);
    target->setSuperAttackTarget(true);
    target->setRingSpeed(speed);
    target->setPosition(worldToNode(at));
    // The special clip shows the target when it arrives.
    target->setVisible(false);
    if (engine::Node* anchor = getChildByName("bottom_target")) {
        KDisplayObjectUtil::insertAtDepth(target, anchor);
    } else {
        addChild(target);
    }
    solvaneTargets_.emplace_back(target);
    return target;
}

void PlanetEngine::addSolvaneSpecial(const engine::Point& at) {
    if (solvaneSpecialHolder_) solvaneSpecialHolder_->removeFromParentAndCleanup(true);
    solvaneSpecialHolder_.reset();
    solvaneSpecial_.reset();
    AbstractAnimatedScene* location = locationOf(backgroundLayer_.get());
    engine::Node* container = location ? location->getSolvaneContainer() : nullptr;
    if (!container || !container->parent()) return;
    engine::Node* wrapper = engine::Node::create();
    wrapper->setPosition(container->parent()->worldToNode(at));
    const engine::Point clipPoint = nodeToWorld(engine::Point(getTargetWidth() * 0.5f, 0.0f));
    if (at.x <= clipPoint.x) wrapper->setScaleX(-wrapper->scaleX());
    QuillanMenuScene* special = QuillanMenuScene::create();
    special->useZippedMenu("VyrSolvaneSpecial.zip");
    const engine::Size stage = special->getStageSize();
    special->setPosition(-stage.width * 0.5f, -stage.height * 0.5f);
    special->setScale(1.0f);
    special->gotoAndPlay(1);
    wrapper->addChild(special);
    KDisplayObjectUtil::insertAtDepth(wrapper, container);
    const engine::Point origin = wrapper->parent() ? wrapper->parent()->nodeToWorld(wrapper->position()) : at;
    const engine::Point toward = getWorldPositionForEnemy(engine::Point(0.0f, 300.0f)) - origin;
    wrapper->setRotation(90.0f - std::atan2(toward.y, toward.x) * 57.29578f);
    solvaneSpecialHolder_ = wrapper;
    solvaneSpecial_ = special;
}

void PlanetEngine::updateSolvaneTargetObjects() {
    for (auto it = solvaneTargets_.begin(); it != solvaneTargets_.end();) {
        TargetObject* target = it->get();
        // Its special clip shows a target on arrival; without one (a location with no place for
        // it, or a clip without its "wait") the target shows at once, so the attack never stalls.
        if (target && !target->isVisible() && !solvaneSpecial_) target->setVisible(true);
        if (target && target->isVisible()) {
            const bool wasMissed = target->isMissed();
            target->update(0.0f);
            if (!wasMissed && target->isMissed()) {
                target->onTouch();
                solvaneAttacksLeft_ = solvaneTargetsLeft_ > 1 ? 1 : 3;
                pickRandomSolvaneAttack(false);
            }
        }
        if (!target || target->isFinished()) {
            if (target) target->removeFromParentAndCleanup(true);
            it = solvaneTargets_.erase(it);
        } else {
            ++it;
        }
    }
}

void PlanetEngine::onSolvaneAttackEnd() {
    if (solvaneClip_) solvaneClip_->removeFromParentAndCleanup(true);
    solvaneClip_.reset();
    solvaneRunning_ = false;
    solvaneFinished_ = false;
    solvaneTargetsLeft_ = 0;
    solvaneTargetsSpawned_ = 0;
    solvaneCountdown_ = 0;
    if (peers().createTutorial) displayPopup(peers().createTutorial(202));
    setState(PlanetEngineStateNS::WAITING);
}

void PlanetEngine::onSolvaneEnd() {
    if (powerClip_) powerClip_->removeFromParentAndCleanup(true);
    QuillanMenuScene* clip = QuillanMenuScene::create();
    clip->useZippedMenu("animCooldown.zip");
    clip->setVisible(false);
    cooldownCut_ = 3600;
    const int frames[5] = {15, 8, 2, 9, 14};
    for (int hero = 1; hero <= 5; ++hero) {
        const int frame = frames[hero - 1];
        if (frame <= clip->totalFrames()) clip->addFrameScript(frame, this, &PlanetEngine::triggerAnimCooldown, hero, true);
    }
    clip->gotoAndPlay(1);
    addChild(clip);
    powerClip_ = clip;
}

int PlanetEngine::onPlaySolvaneWooshSound(int) {
    playGameSound(SoundTypeNS::BIG_WOOSH2, false, 1.0f, 1.0f);
    return 0;
}

int PlanetEngine::onPlaySolvanePunchSound(int) {
    playGameSound(SoundTypeNS::VYR_PUNCH, false, -1.0f, 2.0f);
    playGameSound(SoundTypeNS::EXPLOSION_FIRE, false, 1.3f, 1.0f);
    playGameSound(SoundTypeNS::EXPLOSION_FIRE, false, 1.9f, 1.0f);
    return 0;
}

void PlanetEngine::doGlass() {
    engine::Sprite* glass = engine::Sprite::create("glass_splash.png");
    if (!glass || !overlayNode_) return;
    const engine::Size size = glass->contentSize();
    if (size.width > 0.0f && size.height > 0.0f) {
        glass->setScale(std::max(getTargetWidth() / size.width, getTargetHeight() / size.height));
    }
    glass->setPosition(getTargetWidth() * 0.5f, getTargetHeight() * 0.5f);
    overlayNode_->addChild(glass);
    glass->runAction(engine::Sequence::create(
        {engine::Delay::create(0.25f), engine::FadeTo::create(0.5f, 0), engine::RemoveSelf::create()}));
}

void PlanetEngine::doWhiteout() {
    if (!whiteout_) return;
    whiteout_->setVisible(true);
    whiteout_->setOpacity(255);
    const float height = whiteout_->contentSize().height;
    if (height > 0.0f) whiteout_->setScaleY(1.5f * static_cast<float>(getTargetHeight()) / height);
    whiteoutFrame_ = frameCount_;
}

void PlanetEngine::updateWhiteout() {
    if (!whiteout_ || !whiteout_->isVisible()) return;
    whiteout_->setOpacity(whiteoutOpacityAt(frameCount_ - whiteoutFrame_));
    if (whiteout_->opacity() == 0) {
        whiteout_->setOpacity(255);
        whiteout_->setVisible(false);
    }
}

std::uint8_t PlanetEngine::whiteoutOpacityAt(int frames) {
    const float a = std::clamp(static_cast<float>(frames) / 240.0f, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(EaseUtil::quarticIn(1.0f - a, 0.0f, 255.0f, 1.0f));
}

// ===== Combat: enemies, rewards and areas =====

namespace {

constexpr int kBossOrbs = 20;
constexpr int kEnemyOrbs = 10;
constexpr int kEndOfAreaWaitFrames = 178;
constexpr int kBossPrizeEntries = 6;

VyrObjectivesManager* stats() { return VyrObjectivesManager::sharedManager(); }

}  // namespace

std::vector<std::pair<std::string, int>> PlanetEngine::buildBossPrizeTable(std::int64_t stage, bool mega,
                                                                        BigNumber* bossCredits) {
    engine::RefPtr<BigNumber> planetoids(BigNumber::create(bossCredits));
    planetoids->multiply(2.0f);
    const float factor = mega ? 5.0f : 3.0f;
    const float points = VyrBalancingManager::getStageStartPP() *
                         std::pow(static_cast<float>(stage), VyrBalancingManager::getStagePPMultiplier()) * factor;
    const int prestige = static_cast<int>(MathUtil::round(points));
    return {{"planetoids:" + planetoids->toPrettyString(), 20},
            {"diamonds:" + std::to_string(stage), 40},
            {"prestige:" + std::to_string(prestige), 5},
            {"shards:1", 5},
            {"crate:steel", 20},
            {"crate:boss", 10}};
}

void PlanetEngine::setEnemy(AbstractEnemy* enemy) {
    enemy_.reset();
    if (!enemy) return;
    enemy_ = enemy;
    AbstractAnimatedScene* location = locationOf(backgroundLayer_.get());
    if (enemy->isBoss()) {
        if (location) {
            bossDeathContainer_ = location->getBossDeathContainer();
            enemy->setDeathAnchor(location->getBossDeathContainer());
            enemy->setDeathClip(location->getBossDeathAnimation());
        }
        if (VyrEnemyProgress* progress = VyrEnemyProgress::INSTANCE) {
            progress->setCompact(false);
            progress->setVisible(true);
            progress->updateImmediately();
        }
    } else if (location) {
        enemy->setDeathAnchor(location->getEnemyDeathContainer());
        enemy->setDeathClip(location->getEnemyDeathAnimation());
    }
}

void PlanetEngine::pickChoreographedLocation() {
    if (backgroundLayer_) backgroundLayer_->removeFromParentAndCleanup(true);
    backgroundLayer_.reset();
    addBackgroundLayer(VyrLocationManager::sharedManager()->getCurrentLocation());
    addGladionsToBackgroundLayer();
}

void PlanetEngine::cleanupEnemy() {
    if (!enemy_) return;
    engine::RefPtr<AbstractEnemy> gone(enemy_.get());
    enemy_.reset();
    gone->die();
}

AbstractEnemy* PlanetEngine::pickChoreographedEnemy() {
    AbstractAnimatedScene* location = locationOf(backgroundLayer_.get());
    const int loc = location ? static_cast<int>(location->getLocationType()) : 1;
    const std::int64_t s = stage();
    VyrEnemyManager* manager = enemies();
    const int left = manager->getChoreographedEnemyCount();
    if (left == 0) {
        if (bossRequested_) return manager->createChoreographedEnemyForLocationByStage(1, loc, s);
        if (getIsBossStage()) {
            updateProgressOrBossButtonDisplay();
            return manager->createChoreographedEnemyForLocationByStage(2, loc, s);
        }
        return manager->createChoreographedEnemyForLocationByStage(1, loc, s);
    }
    if (left == 1 && getIsBossStage() && !bossRequested_) {
        updateProgressOrBossButtonDisplay();
        return manager->createChoreographedEnemyForLocationByStage(2, loc, s);
    }
    AbstractEnemy* enemy = manager->removeEnemyFromChoreographedEnemySequence();
    if (bossRequested_) {
        if (!enemy || enemy->getType() != manager->getBoss()) enemy = manager->createByType(manager->getBoss());
    } else if (left == 1 && !getIsBossStage()) {
        const int miniBoss = VyrEnemyManager::getMiniBossTypeForLocation(loc);
        if (!enemy || enemy->getType() != miniBoss) enemy = manager->createByType(miniBoss);
    }
    return enemy;
}

void PlanetEngine::createNextEnemy() {
    const int n = VyrBalancingManager::getNumEnemiesByStage(static_cast<int>(stage()));
    const int left = enemies()->getChoreographedEnemyCount();
    currentEnemyIndex_ = left == 0 ? n - 1 : n - left;
    setEnemy(pickChoreographedEnemy());
    if (enemy_ && enemy_->isBoss()) {
        bossClock_ = 0.0001f;
        framesUntilBossWins_ = framesToBeatBoss_;
        clearAccumulatedDamage();
        for (int i = 0; i < 180; ++i) updateGladionDamage();
        showBossNotifier();
        if (bossLoopSoundId_ > 0) stopNonInterruptibleSound(bossLoopSoundId_);
        bossLoopSoundId_ = playNonInterruptibleSound(SoundTypeNS::METAL_RATTLE, true, randomPitch(0.1f), 1.0f);
    }
    labelsDirty_ = true;
    triggerRatePopupIfNecessary();
}

int PlanetEngine::doRewardNow(int) {
    // A kill is paid once, however many hits land on its last frame.
    if (rewardGiven_) return 0;
    doReward();
    rewardGiven_ = true;
    return 0;
}

void PlanetEngine::doReward() {
    if (!enemy_) return;
    engine::RefPtr<BigNumber> credits(BigNumber::create(enemy_->getReward()));
    player()->addToTotalCredits(credits.get(), "");
    createCreditsParticlesForReward(credits.get());
    if (!enemy_->isBoss()) return;
    if (bossClock_ >= 0.0f && bossClock_ <= 5.0f) {
        bossClock_ = -1.0f;
        player()->incAchievementKeyDefeatBossInUnder5Seconds();
    }
    grantBossPrize();
    updateTimescale();
    bossFailCount_ = 0;
}

void PlanetEngine::grantBossPrize() {
    const std::int64_t prestiges = VyrBalancingManager::getPrestigeCount();
    const std::int64_t s = stage();
    const bool mega = getIsMega();
    CrateReward reward;
    auto showReward = [this](const CrateReward& shown) {
        if (peers().createBattlePrizePopup) displayPopup(peers().createBattlePrizePopup(shown));
    };
    if (prestiges == 0) {
        if (mega) {
            reward.abilities.push_back(AbilityReward{103, 64});
        } else {
            reward.diamonds = 5;
        }
    } else if (prestiges == 1) {
        if (s <= 9) {
            doShowCratePopup(CrateTypeNS::STEEL, false);
            return;
        }
        if (mega) {
            reward.abilities.push_back(AbilityReward{406, 32});
        } else {
            reward.diamonds = 10;
        }
    } else if (prestiges == 2 && mega) {
        reward.abilities.push_back(AbilityReward{207, 64});
        player()->addToTotalDiamonds(5, "tutorial");
    }
    if (!reward.abilities.empty() || reward.diamonds > 0 || reward.prestige > 0 || !reward.credits.empty()) {
        VyrCrateManager* crates = VyrCrateManager::sharedManager();
        const CrateReward sanitised = crates->sanitiseReward(reward, false);
        crates->applyReward(sanitised, "");
        showReward(sanitised);
        return;
    }

    const auto table = buildBossPrizeTable(s, mega, VyrBalancingManager::sharedManager()->getCreditsForEnemy(3));
    KFrequencyMachine machine;
    for (std::size_t i = 0; i < table.size(); ++i) machine.setFrequencyValue(static_cast<int>(i), table[i].second);
    const int index = machine.getRandomIndex();
    if (!DebugManager::check(index >= 0 && index < kBossPrizeEntries, "a boss prize outside the table")) return;
    const std::string prize = table[static_cast<std::size_t>(index)].first;
    auto rest = [&prize](const char* prefix) { return prize.substr(std::string(prefix).size()); };
    auto starts = [&prize](const char* prefix) { return prize.rfind(prefix, 0) == 0; };
    if (starts("crate:")) {
        doShowCratePopup(static_cast<CrateTypeNS::CrateType>(VyrCrateManager::sharedManager()->getTypeByInternalName(rest("crate:"))),
                         false);
        return;
    }
    if (starts("planetoids:")) {
        BigNumber* amount = BigNumber::create(rest("planetoids:"));
        player()->addToTotalCredits(amount, "");
        reward.credits = amount->toString();
    } else if (starts("diamonds:")) {
        const int n = StringUtil::s2i(rest("diamonds:"));
        player()->addToTotalDiamonds(n, "");
        reward.diamonds = n;
    } else if (starts("prestige:")) {
        const int n = StringUtil::s2i(rest("prestige:"));
        player()->addToTotalPrestigePoints(n, 3);
        reward.prestige = n;
        const bool regular = stats()->getLongValueForStat(StatTypeNS::MEGA_BOSS_DEFEATED_FOR_RUN) < 1 || mega;
        addBossStatistic(regular ? StatTypeNS::PRESTIGE_POINTS_FROM_BOSSES : StatTypeNS::PRESTIGE_POINTS_FROM_OVERKILL_BOSSES,
                         n);
        VyrEventTrackingManager::sharedManager()->updateIntegerUserAttribute(
            regular ? VyrEventTrackingManager::USER_ATTRIBUTE_BOSS_PRESTIGE_POINTS_EARNED
                    : VyrEventTrackingManager::USER_ATTRIBUTE_OVERKILL_PRESTIGE_POINTS_EARNED,
            stats()->getLongValueForStat(regular ? StatTypeNS::PRESTIGE_POINTS_FROM_BOSSES
                                                 : StatTypeNS::PRESTIGE_POINTS_FROM_OVERKILL_BOSSES),
            false);
    } else if (starts("shards:")) {
        reward = VyrCrateManager::sharedManager()->convertCrateTypeToReward(CrateTypeNS::SHARDS, 0, false, false);
    } else {
        DebugManager::check(false, "an unknown boss prize");
        return;
    }
    showReward(reward);
}

void PlanetEngine::addBossStatistic(int stat, std::int64_t amount) {
    const auto id = static_cast<StatTypeNS::StatType>(stat);
    stats()->setCurrentValueForStat(stats()->getLongValueForStat(id) + amount, id);
}

void PlanetEngine::createCreditsParticlesForReward(BigNumber* amount) {
    if (!amount) return;
    const int n = enemy_ && enemy_->isBoss() ? kBossOrbs : kEnemyOrbs;
    engine::RefPtr<BigNumber> share(BigNumber::create(amount));
    share->divide(static_cast<float>(n));
    engine::RefPtr<BigNumber> one(BigNumber::create());
    one->setValue(1.0);
    if (share->isLessThan(one.get())) share->setValue(1.0);
    engine::Node* anchor = getChildByName("orb_target");
    engine::Node* holder = anchor && anchor->parent() ? anchor->parent() : this;
    AbstractAnimatedScene* location = locationOf(backgroundLayer_.get());
    engine::Node* container = location ? location->getEnemyContainer() : nullptr;
    const engine::Size window = engine::Director::shared().winSize();
    engine::Point startWorld = container ? container->nodeToWorld(engine::Point()) : engine::Point(window.width / 2, window.height / 2);
    const float top = window.height - VyrHud::TOP_MARGIN;
    startWorld.y += (top - startWorld.y) * 0.25f;
    engine::Point targetWorld(window.width / 2, window.height / 2);
    if (hud_) {
        if (engine::Node* icon = hud_->getChildByName("planetoid_icon")) {
            if (icon->parent()) targetWorld = icon->parent()->nodeToWorld(icon->position());
        }
    }
    const engine::Point start = holder->worldToNode(startWorld);
    const engine::Point target = holder->worldToNode(targetWorld);
    const float first = static_cast<float>(MathUtil::random()) * 2.0f * MathUtil::PI;
    for (int i = 0; i < n; ++i) {
        OrbParticle* orb = OrbParticle::create();
        if (!orb) continue;
        orb->useZippedMenu("floating_orb.zip");
        orb->animify("");
        orb->setPosition(start);
        orb->orb = orb->getChildByName("orb");
        orb->kind = OrbParticle::KIND_MOVES_TO_TARGET;
        orb->looping = true;
        orb->frameDuration = 1.0f / (40.0f + 20.0f * 0.999f * static_cast<float>(MathUtil::random()));
        orb->gotoAndPlay(1 + static_cast<int>(static_cast<float>(MathUtil::random()) * static_cast<float>(std::max(1, orb->totalFrames()))));
        orb->setState(OrbParticleStateNS::Spreading, static_cast<int>(55.0f + 10.0f * static_cast<float>(MathUtil::random())));
        const float angle = first + 2.0f * MathUtil::PI * static_cast<float>(i) / static_cast<float>(n);
        const float v = 7.5f + 2.0f * static_cast<float>(MathUtil::random());
        orb->setVelocity(v * std::sin(angle), v * std::cos(angle));
        orb->setTargetPosition(target);
        orb->setReward(share.get());
        if (anchor) {
            KDisplayObjectUtil::insertAtDepth(orb, anchor);
        } else {
            holder->addChild(orb);
        }
        orbs_.emplace_back(orb);
    }
}

void PlanetEngine::clearAccumulatedDamage() {
    for (auto& runner : runnerList_) {
        if (runner) runner->getAccumulatedDamage(true);
    }
}

bool PlanetEngine::updateEnemyStep(float dt) {
    if (!enemy_) {
        if (!fforward_ && frameCount_ > 1) createNextEnemy();
        if (!enemy_) return true;
    }
    AbstractAnimatedScene* location = locationOf(backgroundLayer_.get());
    if (!areaAnnouncement_ && !addGladionPopup_ && !idleEarningsPopup_ && !enemy_->parent() && location &&
        location->getEnemyContainer()) {
        location->getEnemyContainer()->addChild(enemy_.get());
    }
    if (enemy_->isBoss()) updateBossBar();
    if (!enemy_) return true;
    if (enemy_->getRemainingHealth()->isLessThanOrEqualToZero()) {
        labelsDirty_ = false;
        if (enemy_->getState() == 3 && enemy_->getStateCount() <= 1) labelsDirty_ = true;
        if (enemy_->getState() == 4) {
            if (enemy_->isBoss()) stopLoopSounds();
            if (!finishKill()) return false;
            // With no enemy on the field after the kill the beats wait for the next one.
            if (!enemy_) return true;
        }
    }
    updateBeats();
    if (enemy_ && !areaAnnouncement_ && !addGladionPopup_ && !idleEarningsPopup_) enemy_->update(dt);
    return true;
}

bool PlanetEngine::finishKill() {
    const bool listEmpty = enemies()->getChoreographedEnemyCount() == 0;
    if (overlayNode_ && overlayNode_->childCount() > 1) return true;
    if (!crates_.empty() && listEmpty && !(bossButtonMenu_ && bossButtonMenu_->isVisible())) {
        const int before = endOfAreaWait_++;
        if (before <= kEndOfAreaWaitFrames) return true;
    }
    if (hud_ && hud_->getIsBusy() && listEmpty) return true;
    endOfAreaWait_ = 0;
    const bool boss = enemy_->isBoss();
    if (bossFailed_) {
        onBossFailed();
    } else if (boss && getIsMega()) {
        player()->incAchievementKeyBossesBeaten();
    }
    if (!rewardGiven_) {
        if (boss) {
            setState(PlanetEngineStateNS::WAITING);
            doReward();
            rewardGiven_ = true;
            return false;
        }
        doReward();
    }
    rewardGiven_ = false;
    if (boss) countBossAfterKill();
    cleanupEnemy();
    player()->addXP(VyrBalancingManager::getXPForEnemy());
    player()->incrementJunkCount();
    nextEnemyAfterKill_ = true;

    // A lost boss brings its junk back only after the fail notifier and its transition.
    if (isBossFailNotifierShown()) return true;
    const int left = enemies()->getChoreographedEnemyCount();
    if (getIsBossStage() && left == 1 && bossRequested_) {
        if (VyrBossAnnouncementTransition* clip = VyrBossAnnouncementTransition::create()) {
            clip->gotoAndPlay(1);
            solvaneButtonInRequest_ = true;
            showTransition(clip);
        }
        return false;
    }
    if (transitionClip_) return true;
    if (left == 0 && !(getIsBossStage() && !bossRequested_)) {
        onEndArea();
        return false;
    }
    createNextEnemy();
    return true;
}

void PlanetEngine::countBossAfterKill() {
    std::int64_t megaBeaten = stats()->getLongValueForStat(StatTypeNS::MEGA_BOSS_DEFEATED_FOR_RUN);
    if (getIsMega()) {
        ++megaBeaten;
        stats()->setCurrentValueForStat(megaBeaten, StatTypeNS::MEGA_BOSS_DEFEATED_FOR_RUN);
    }
    if (megaBeaten < 1 || getIsMega()) return;
    addBossStatistic(StatTypeNS::LIFETIME_OVERKILL_BOSSES, 1);
    ++overkillBossCount_;
    stats()->setHighestValueForStat(overkillBossCount_, StatTypeNS::HIGHEST_OVERKILL_COUNT_FOR_RUN);
    VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager();
    tracking->updateIntegerUserAttribute(VyrEventTrackingManager::USER_ATTRIBUTE_LIFETIME_OVERKILL_BOSS_AMOUNT,
                                         stats()->getLongValueForStat(StatTypeNS::LIFETIME_OVERKILL_BOSSES), false);
    tracking->updateIntegerUserAttribute(VyrEventTrackingManager::USER_ATTRIBUTE_HIGHEST_OVERKILL_BOSS_AMOUNT,
                                         stats()->getLongValueForStat(StatTypeNS::HIGHEST_OVERKILL_COUNT_FOR_RUN), false);
}

void PlanetEngine::onEndArea() {
    solvaneButtonHideRequest_ = true;
    bossRequested_ = false;
    enemies()->reset();
    player()->setSequence({});
    currentEnemyIndex_ = 0;
    player()->setEnemyIndex(0);
    VyrGameManager::sharedManager()->incrementStage();
    VyrAudioManager::sharedManager()->unlockAllSources();
    stopLoopSounds();
    removeAllParticles();
    removeAllCrates();
    if (stage() == VyrBalancingManager::getMurkhulStage() && bossButtonRecorded_) {
        doShowPrestige();
    } else {
        AbstractScene::stopMusic();
        AbstractScene::playMusic(MusicTypeNS::THEME_INSTRUMENTAL, true);
        VyrAudioManager::sharedManager()->setBackgroundMusicOffset(10.216f);
        AbstractScene::playSound(SoundTypeNS::WHOOSHUP3, false, 1.0f, 30);
        if (VyrNextLocationTransition* clip = VyrNextLocationTransition::create()) {
            clip->gotoAndPlay(1);
            showTransition(clip);
        }
    }
    if (locationLoopSoundId_ != 0) {
        stopNonInterruptibleSound(locationLoopSoundId_);
        locationLoopSoundId_ = 0;
    }
    bossButtonRecorded_ = false;
    if (VyrEnemyProgress* progress = VyrEnemyProgress::INSTANCE) {
        progress->updateImmediately();
        progress->setVisible(false);
        progress->setCompact(true);
    }
    stats()->setCurrentValueForStat(static_cast<std::int64_t>(prestigeRunSeconds_), StatTypeNS::PRESTIGE_RUN_TIME_SECONDS);
}

void PlanetEngine::doShowPrestige() {
    stopLoopSounds();
    AbstractScene::stopMusic();
    VyrDialoguePage::DIALOGUE = "VyrMurkhulAnnouncement";
    VyrDialoguePage::NEXT_PAGE = "pop";
    if (engine::Scene* dialogue = createAbstractSceneByName("dialogue")) engine::Director::shared().pushScene(dialogue);
    prestigeShown_ = true;
    // No location transition follows the announcement, so the final-villain area begins when the
    // battle is back: its stage list is built and its prestige button shown.
    swapRequestedOnReturn_ = true;
    AbstractScene::playMusic(MusicTypeNS::DNB, true);
}

void PlanetEngine::showTransition(QuillanMenuScene* clip) {
    if (!DebugManager::check(clip != nullptr, "a transition without a clip")) return;
    bool swaps = true;
    if (dynamic_cast<VyrBossAnnouncementTransition*>(clip)) {
        bossFailTutorialPending_ = false;
        AbstractScene::stopMusic();
        swaps = false;
    } else if (dynamic_cast<VyrBossFailTransition*>(clip)) {
        AbstractScene::stopMusic();
        swaps = false;
    } else {
        DebugManager::check(clip->getFrameByLabel("swap_start") > 1, "a location transition without its swap");
    }
    if (state_ == PlanetEngineStateNS::TRANSITION) {
        DebugManager::check(false, "a transition shown during a transition");
        setState(PlanetEngineStateNS::NORMAL);
    }
    if (transitionClip_) transitionClip_->removeFromParentAndCleanup(true);
    setState(PlanetEngineStateNS::TRANSITION);
    transitionClip_ = clip;
    if (foregroundNode_) foregroundNode_->addChild(clip);
    pauseLoopSounds(true);
    // The boss clips count as swapped, so the stage list (and its boss) is not rebuilt.
    swapped_ = !swaps;
    onShowTransition();
}

void PlanetEngine::showAreaAnnouncement() {
    if (areaAnnouncement_) areaAnnouncement_->setVisible(false);
    if (!areaAnnouncement_ || !areaAnnouncement_->isVisible()) {
        if (areaAnnouncement_) areaAnnouncement_->removeFromParentAndCleanup(true);
        VyrAreaAnnouncement* clip = VyrAreaAnnouncement::createUnscheduled();
        if (clip) {
            clip->gotoAndPlay(1);
            if (foregroundNode_) foregroundNode_->addChild(clip);
            areaAnnouncement_ = clip;
        }
    }
    if (VyrLevelProgress* progress = VyrLevelProgress::INSTANCE) progress->bump();
    if (!clickblockOnAreaAnnouncement_ && clickblockLayer_) {
        clickblockOnAreaAnnouncement_ = true;
        increaseClickblock();
    }
    areaAnnouncementShown_ = true;
}

void PlanetEngine::hideAreaAnnouncement() {
    const bool removed = static_cast<bool>(areaAnnouncement_);
    if (areaAnnouncement_) areaAnnouncement_->removeFromParentAndCleanup(true);
    areaAnnouncement_.reset();
    if (clickblockOnAreaAnnouncement_) {
        clickblockOnAreaAnnouncement_ = false;
        decreaseClickblock();
    }
    if (removed && clickblockCount_ == 0) resumeLoopSounds(true);
}

void PlanetEngine::updateScenes() {
    if (powerAttack_ && powerAttack_->isFinished()) {
        const AbilityNS::Ability ability = powerAttack_->getAbilityType();
        powerAttack_->removeFromParentAndCleanup(true);
        powerAttack_.reset();
        VyrAbilityManager::sharedManager()->setAbilityActive(ability, false);
        stats()->addToValueForStat(1, static_cast<StatTypeNS::StatType>(10000 + ability));
    }
    if (powerClip_) {
        powerClip_->update(kFrame);
        const bool ended = powerClip_->currentFrame() >= powerClip_->totalFrames();
        const bool boostOver = powerClip_->getCurrentZippedMenu() == "animTapBoostTarget.zip" &&
                               VyrAbilityManager::sharedManager()->getActiveTapMultiplier() <= 1.0f;
        if (ended || boostOver) {
            powerClip_->removeFromParentAndCleanup(true);
            powerClip_.reset();
        }
    }
    updateSolvane();
    bool tauntFirst = false, tauntNear = false;
    if (areaAnnouncement_ && areaAnnouncement_->isVisible()) {
        areaAnnouncement_->update(kFrame);
        if (areaAnnouncement_ && areaAnnouncement_->currentFrame() >= areaAnnouncement_->totalFrames()) {
            hideAreaAnnouncement();
            if (getIsMega()) {
                tauntNear = true;
            } else if (VyrBalancingManager::getPrestigeCount() >= 1 && !firstTauntShown_) {
                firstTauntShown_ = true;
                tauntFirst = true;
            }
        }
    }
    updateBossNotifier();
    if (bossFailNotifier_ && bossFailNotifier_->currentFrame() >= bossFailNotifier_->totalFrames()) {
        bossFailNotifier_->removeFromParentAndCleanup(true);
        bossFailNotifier_.reset();
        if (VyrBossFailTransition* clip = VyrBossFailTransition::create()) {
            clip->gotoAndPlay(1);
            showTransition(clip);
        }
        solvaneButtonHideRequest_ = true;
        bossFailTutorialPending_ = true;
        ++bossFailCount_;
    }
    if (tauntFirst || tauntNear) doShowMegaBossTaunt(tauntFirst, tauntNear, false);
}

std::vector<int> PlanetEngine::getEnemySequence() {
    std::vector<int> kinds;
    const std::vector<AbstractEnemy*> list = enemies()->getChoreographedEnemySequence();
    if (list.empty()) return kinds;
    if (enemy_) kinds.push_back(enemy_->getType());
    for (AbstractEnemy* enemy : list) {
        if (enemy) kinds.push_back(enemy->getType());
    }
    return kinds;
}

bool PlanetEngine::getIsBossStage() { return VyrBalancingManager::isBossStage(static_cast<long>(stage())); }
bool PlanetEngine::getIsPastBossStage() { return VyrBalancingManager::isPastBossStage(static_cast<long>(stage())); }
bool PlanetEngine::getIsMega() { return stage() + 1 == VyrBalancingManager::getMurkhulStage(); }
bool PlanetEngine::getIsReadyToPrestige() { return stage() >= VyrBalancingManager::getMurkhulStage() || devReadyToPrestige_; }
bool PlanetEngine::getShouldPaff() { return enemy_ && enemy_->getState() == 2; }
void PlanetEngine::onRankUp() { rankUpPending_ = true; }

void PlanetEngine::moveGameBack(bool immediately) {
    GAME_IS_DOWN = false;
    engine::Node* holder = parent();
    if (!holder) return;
    holder->stopAllActions();
    if (immediately) {
        holder->setPositionY(0.0f);
    } else {
        holder->runAction(engine::SineIn::create(engine::MoveTo::create(0.2f, engine::Point(holder->positionX(), 0.0f))));
    }
}

// ===== Combat: boss fight and mega-boss taunt =====

void PlanetEngine::showBossButton() {
    const std::string layout = getIsMega() ? "beatTheMegaBossBtn.zip" : "beatTheBossBtn.zip";
    if (bossButtonMenu_ && bossButtonMenu_->getCurrentZippedMenu() != layout) {
        bossButtonMenu_->setDelegate(nullptr);
        bossButtonMenu_->removeFromParentAndCleanup(true);
        bossButtonMenu_.reset();
    }
    if (!bossButtonMenu_) {
        QuillanMenuScene* button = QuillanMenuScene::create();
        button->useZippedMenu(layout);
        button->animify("");
        button->setDelegate(this);
        addChild(button);
        bossButtonMenu_ = button;
    }
    QuillanMenuScene* button = bossButtonMenu_.get();
    button->setVisible(true);
    button->gotoAndPlay(1);
    bossButtonRecorded_ = false;
    stats()->setCurrentValueForStat(static_cast<std::int64_t>(NumberUtil::getCurrentTime()),
                                    StatTypeNS::LAST_MEGA_BOSS_ICON_SHOWN_TIMESTAMP);
    showBossIcon(button);
    LanguageManager* language = LanguageManager::sharedManager();
    std::string text = language->getText(getIsMega() ? "beatBossButton.boss_mega_txt" : "beatBossButton.boss_normal_txt", "");
    if (getIsReadyToPrestige()) {
        button->hideChildByName("instance1");
        text = language->getText("beatBossButton.boss_short_txt", "FIGHT BOSS");
    }
    button->setStringForText(text, "boss_txt");
    onResize();
}

std::string PlanetEngine::bossIconFor(const std::string& internalName) {
    std::string name = internalName;
    for (const char* part : {"2", "Face", "Side"}) {
        const std::size_t at = name.find(part);
        if (at != std::string::npos) name.erase(at, std::string(part).size());
    }
    return "icon_boss_" + name + ".png";
}

engine::Sprite* PlanetEngine::showBossIcon(QuillanMenuScene* button) {
    engine::Sprite* icon = button ? button->getSpriteByName("icon_mc") : nullptr;
    if (!icon) return nullptr;
    const std::string file = bossIconFor(enemies()->getInternalNameByEnemy(enemies()->getBoss()));
    engine::Sprite* picture = engine::Sprite::create(file);
    if (!DebugManager::check(picture != nullptr, StringUtil::formatString("missing %s", file.c_str()).c_str())) return icon;
    icon->setTexture(picture->texture());
    icon->setTextureRect(picture->textureRect(), picture->isTextureRectRotated(), picture->contentSize());
    return icon;
}

void PlanetEngine::hideBossButton() {
    if (bossButtonMenu_) bossButtonMenu_->setVisible(false);
}

void PlanetEngine::showPrestigeButton() {
    if (!prestigeButton_) {
        QuillanMenuScene* button = QuillanMenuScene::create();
        button->useZippedMenu("beatTheMegaBossBtn.zip");
        button->animify("");
        button->setDelegate(this);
        if (engine::Node* press = button->getButtonByName("boss_btn")) press->setUserObject(engine::String::create("prestige_btn"));
        addChild(button);
        prestigeButton_ = button;
    }
    QuillanMenuScene* button = prestigeButton_.get();
    button->setVisible(true);
    button->gotoAndPlay(1);
    if (engine::Sprite* icon = button->getSpriteByName("icon_mc")) icon->setColor(engine::Color3B(0, 0, 0));
    LanguageManager* language = LanguageManager::sharedManager();
    const bool bossShown = bossButtonMenu_ && bossButtonMenu_->isVisible();
    button->setStringForText(bossShown ? language->getText("beatMurkhulButton.boss_short_txt", "MURKHUL!")
                                       : language->getText("beatMurkhulButton.boss_normal_txt", "FIGHT MURKHUL!"),
                             "boss_txt");
    onResize();
}

void PlanetEngine::hidePrestigeButton() {
    if (prestigeButton_) prestigeButton_->setVisible(false);
}

bool PlanetEngine::getEnemyProgressTargetVisibility() {
    return !(bossButtonMenu_ && bossButtonMenu_->isVisible()) && !(prestigeButton_ && prestigeButton_->isVisible());
}

void PlanetEngine::doBossBtnPressed() {
    if ((enemy_ && enemy_->isBoss()) || transitionClip_ || clickblockCount_ > 0) return;
    bossRequested_ = true;
    cleanupEnemy();
    // The junk enemy leaves unpaid; its reward mark must not carry over to the boss.
    rewardGiven_ = false;
    updateProgressOrBossButtonDisplay();
    if (VyrEnemyProgress* progress = VyrEnemyProgress::INSTANCE) progress->setVisible(false);
    if (VyrBossAnnouncementTransition* clip = VyrBossAnnouncementTransition::create()) {
        clip->gotoAndPlay(1);
        solvaneButtonInRequest_ = true;
        removeAllParticles();
        removeAllCrates();
        showTransition(clip);
    }
    bossButtonRecorded_ = true;
}

void PlanetEngine::updateBossBar() {
    if (!enemy_ || enemy_->getState() == 3 || enemy_->getState() == 4) return;
    const int before = framesUntilBossWins_--;
    if (before > 1) return;
    rewardGiven_ = true;
    bossRequested_ = false;
    bossFailed_ = true;
    enemy_->doInstakill();
    stopPlayingBossFightSounds();
}

void PlanetEngine::onBossFailed() {
    bossFailed_ = false;
    showBossFailNotifier();
    playGameSound(SoundTypeNS::NEGATIVE3B, false, 0.5f, 1.0f);
    const bool room = static_cast<int>(player()->getCrates().size()) < VyrCrateManager::SLOTS;
    VyrEventTrackingManager::sharedManager()->trackEventWithParameters(
        "boss_fight", {{"area_number", StringUtil::formatString("%ld", static_cast<long>(stage()))},
                       {"success", "false"},
                       {"box_room", room ? "true" : "false"},
                       {"seconds_remaining", StringUtil::formatString("%d", std::max(0, framesUntilBossWins_ / 60))},
                       {"seconds_total", StringUtil::formatString("%d", std::max(0, framesToBeatBoss_ / 60))}});
}

void PlanetEngine::doForfeit() {
    if (!enemy_ || !enemy_->isBoss() || enemy_->getHealthRatio() <= 0.0f || framesUntilBossWins_ < 2) return;
    bossRequested_ = false;
    framesUntilBossWins_ = 0;
    rewardGiven_ = true;
    bossFailed_ = false;
    enemy_->doInstakill();
    cleanupEnemy();
    // The boss left without its prize; the next enemy's reward must still be paid.
    rewardGiven_ = false;
    stopPlayingBossFightSounds();
    if (VyrBossFailTransition* clip = VyrBossFailTransition::create()) {
        clip->gotoAndPlay(1);
        showTransition(clip);
    }
}

void PlanetEngine::showBossNotifier() {
    if (bossNotifier_) bossNotifier_->removeFromParentAndCleanup(true);
    bossNotifier_.reset();
    const bool mega = getIsMega();
    QuillanMenuScene* notifier = QuillanMenuScene::create();
    notifier->useZippedMenu(mega ? "megaBossCallOut.zip" : "VyrBossNotifier.zip");
    notifier->gotoAndPlay(mega ? 15 : 1);
    if (engine::Layer* first = notifier->getFirstLayer()) first->setPositionY(0.0f);
    if (foregroundNode_) foregroundNode_->addChild(notifier);
    bossNotifier_ = notifier;
    if (!mega) return;
    if (!bossNotifierBlock_) {
        bossNotifierBlock_ = true;
        increaseClickblock();
    }
    TIMESCALE = 0.1f;
    setState(PlanetEngineStateNS::WAITING);
    solvaneCountdown_ = 15;
    VyrHud::INVALIDATE = true;
    if (hud_) hud_->updateImmediately();
}

void PlanetEngine::updateBossNotifier() {
    QuillanMenuScene* notifier = bossNotifier_.get();
    if (!notifier) return;
    const int last = notifier->totalFrames();
    if (notifier->currentFrame() == last - 10 && bossNotifierBlock_) {
        bossNotifierBlock_ = false;
        decreaseClickblock();
        if (notifier->getCurrentZippedMenu() == "megaBossCallOut.zip") doShowMegaBossTaunt(false, false, true);
    }
    if (notifier->currentFrame() >= last) {
        notifier->removeFromParentAndCleanup(true);
        bossNotifier_.reset();
        if (bossNotifierBlock_) {
            bossNotifierBlock_ = false;
            decreaseClickblock();
        }
    }
}

void PlanetEngine::doShowMegaBossTaunt(bool first, bool nearBoss, bool facingBoss) {
    VyrMegaBossTaunt::IS_FIRST = first;
    VyrMegaBossTaunt::IS_NEAR_BOSS = nearBoss;
    VyrMegaBossTaunt::IS_FACING_BOSS = facingBoss;
    VyrMegaBossTaunt* taunt = VyrMegaBossTaunt::create();
    if (taunt) {
        if (facingBoss) VyrMegaBossTaunt::SOLVANE_RESPONSE_TO_TAUNT = taunt->getSolvaneResponseToTaunt();
        displayPopup(taunt);
    }
    setState(PlanetEngineStateNS::WAITING);
}

void PlanetEngine::showBossFailNotifier() {
    if (bossFailNotifier_) bossFailNotifier_->removeFromParentAndCleanup(true);
    bossFailNotifier_.reset();
    if (bossNotifier_) {
        bossNotifier_->removeFromParentAndCleanup(true);
        bossNotifier_.reset();
        if (bossNotifierBlock_) {
            bossNotifierBlock_ = false;
            decreaseClickblock();
        }
    }
    VyrBossFailNotifier* notifier = VyrBossFailNotifier::create();
    if (!notifier) return;
    notifier->gotoAndPlay(1);
    if (foregroundNode_) foregroundNode_->addChild(notifier);
    bossFailNotifier_ = notifier;
}

bool PlanetEngine::isBossFailNotifierShown() const { return static_cast<bool>(bossFailNotifier_); }

void PlanetEngine::stopPlayingBossFightSounds() {
    if (bossLoopSoundId_ > 0) stopNonInterruptibleSound(bossLoopSoundId_);
    bossLoopSoundId_ = 0;
    AbstractScene::stopMusic();
}

void PlanetEngine::playBossExplosionSoundDelayed() {
    runAction(engine::Sequence::create(
        {engine::Delay::create(0.8f), engine::Call::create([this]() { onPlayBossExplosionSound(0); })}));
}

int PlanetEngine::onPlayBossExplosionSound(int) {
    playGameSound(SoundTypeNS::EXPLOSION_MASSIVE_BOSS, false, 1.0f, 0.7f);
    AbstractScene::stopMusic();
    return 0;
}

int PlanetEngine::getFramesUntilBossWins() const { return framesUntilBossWins_; }
int PlanetEngine::getFramesToBeatBoss() const { return framesToBeatBoss_; }
void PlanetEngine::resetPrestigeRunTime() { prestigeRunSeconds_ = 0.0f; }
void PlanetEngine::resetOverkillBossCount() { overkillBossCount_ = 0; }
