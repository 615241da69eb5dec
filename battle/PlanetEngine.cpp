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
#include "battle/VyrEngineScene.h"
#include "battle/VyrHud.h"
#include "battle/VyrMegaBossTaunt.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/ElasticOut.h"
#include "engine/actions/ExpoIn.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/base/String.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Sprite.h"
#include "engine/text/BitmapFontLabel.h"
#include "engine/text/TTFLabel.h"
#include "engine/ui/ImageButton.h"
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

}  // namespace

// Menus on and off, for every menu under a node.
void _disableMenusRecursively(engine::Node* node) {
    if (!node) return;
    for (const auto& child : node->children()) {
        if (auto* menu = dynamic_cast<engine::Menu*>(child.get())) {
            menu->setEnabled(false);
        } else {
            _disableMenusRecursively(child.get());
        }
    }
}

void _enableMenusRecursively(engine::Node* node) {
    if (!node) return;
    for (const auto& child : node->children()) {
        if (auto* menu = dynamic_cast<engine::Menu*>(child.get())) {
            menu->setEnabled(true);
        } else {
            _enableMenusRecursively(child.get());
        }
    }
}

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
    if (sprite) sprite->setScale(engine::Director::shared().contentScaleFactor() * 0.5f);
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
        if (peers().shouldShowIdleEarningsPopup && peers().shouldShowIdleEarningsPopup() && fforward_) {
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
    hudOuterNode_ = engine::Node::create();
    engine::Node* middle = engine::Node::create();
    hudOuterNode_->setPosition(centre);
    middle->setPosition(engine::Point(-centre.x, -centre.y));
    middle->addChild(hud);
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
    if (!visible && peers().enemyProgressSetCompact) peers().enemyProgressSetCompact(true);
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
    if (peers().setAddGladionOrbChange) peers().setAddGladionOrbChange();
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
        if (peers().setDialogue) peers().setDialogue("VyrPrePrestigeAnnouncement", "prestige");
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
    if (cloudSavePopup_ && peers().isCloudSavePopup && peers().isCloudSavePopup(cloudSavePopup_.get()) &&
        peers().cloudSavePromptContinue) {
        peers().cloudSavePromptContinue(cloudSavePopup_.get());
    }
}

void PlanetEngine::cloudCancelOverwrite() {
    if (cloudSavePopup_ && peers().isCloudSavePopup && peers().isCloudSavePopup(cloudSavePopup_.get()) &&
        peers().cloudSavePromptCancel) {
        peers().cloudSavePromptCancel(cloudSavePopup_.get());
    }
}

void PlanetEngine::doResetGameOnCloudSync() {
    player()->disableFlush(2, true);
    VyrGameManager::sharedManager()->reset();
    characters()->reset();
    enemies()->reset();
    for (int hero = 1; hero <= 5; ++hero) balancing()->invalidateGladion(static_cast<GladionNS::Gladion>(hero));
    if (peers().invalidateIsland) peers().invalidateIsland();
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

namespace {

bool noticeFallback[4] = {false, true, false, false};

bool& noticeFlag(PlanetEngine::Peers::NoticeFlag flag) {
    if (PlanetEngine::peers().internetNoticeFlag) {
        if (bool* held = PlanetEngine::peers().internetNoticeFlag(flag)) return *held;
    }
    return noticeFallback[flag];
}

}  // namespace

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
    if (!noticeFlag(Peers::NOTICE_CHECK_DONE)) {
        LanguageManager* language = LanguageManager::sharedManager();
        const std::string country = player()->getLastDetectedCountry();
        const bool gdpr = language->isGDPRLocale(country);
        const std::string code = language->getCountryCode();
        const bool undetermined = code == "--";
        if ((undetermined || !(player()->hasPrivacyPopupTriggered() && gdpr)) &&
            !noticeFlag(Peers::NOTICE_DISPLAYED) && noticeFlag(Peers::NOTICE_ENABLED) && country.empty()) {
            doShowNoInternetPopup();
        }
        if (!undetermined) noticeFlag(Peers::NOTICE_CHECK_DONE) = true;
        known = code.size() == 2 && code != "--";
    }

    trace("gdprRegion");
    bool reconsent = false;
    if (!noticeFlag(Peers::NOTICE_GDPR_CHECK_DONE)) {
        LanguageManager* language = LanguageManager::sharedManager();
        language->resetCountryCode();
        const std::string code = language->getCountryCode();
        reconsent = language->isGDPRLocale(code) && !player()->hasSeenPrivacySettingsMenu() &&
                    player()->hasPrivacyPopupTriggered();
        noticeFlag(Peers::NOTICE_GDPR_CHECK_DONE) = true;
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
        if (peers().createPrivacyPopup) displayPopup(peers().createPrivacyPopup(startFrame));
        setState(PlanetEngineStateNS::WAITING);
    } else {
        if (stateFrameCount_ >= 61 && stateFrameCount_ % 60 == 0) {
            if (!player()->isCloudSaveAccepted()) {
                if (peers().setCloudSavePopupWanted) peers().setCloudSavePopupWanted(true);
            } else if (player()->getCloudSaveEnabled() && cloud()->isProbablyNotMaster()) {
                if (peers().setCloudSavePopupWanted) peers().setCloudSavePopupWanted(true);
                player()->setCloudSaveEnabled(false);
            } else if (player()->getCloudSaveEnabled()) {
                cloud()->followUpIfNecessary();
            }
        }
        if (peers().cloudSavePopupWanted && peers().cloudSavePopupWanted()) {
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
        if (peers().createTutorial) displayPopup(peers().createTutorial(tutorial));
        setState(PlanetEngineStateNS::WAITING);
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
    if (DebugManager::DEBUG_SKIP_INTRO >= 2 || !caughtUp_ || away < 60) {
        applyReward();
        return false;
    }
    if (!fforward_) createFForward();
    if (peers().setIdleEarningsReward) peers().setIdleEarningsReward(pendingRewardCredits_, pendingRewardKills_);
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
        if (peers().enemyProgressUpdateImmediately) peers().enemyProgressUpdateImmediately();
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
    if (peers().enemyProgressUpdateImmediately) peers().enemyProgressUpdateImmediately();
    if (peers().levelProgressUpdateImmediately) peers().levelProgressUpdateImmediately();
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
    if (taunt) {
        if (peers().createTutorial) displayPopup(peers().createTutorial(302));
        setState(PlanetEngineStateNS::WAITING);
    }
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
    if (peers().enemyProgressSetCompact) peers().enemyProgressSetCompact(!getEnemyProgressTargetVisibility());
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
    bool& displayed = noticeFlag(Peers::NOTICE_DISPLAYED);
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
    if (peers().setCloudSavePopupWanted) peers().setCloudSavePopupWanted(false);
    displayPopup(popup);
    cloudSavePopup_ = popup;
    setState(PlanetEngineStateNS::WAITING);
}

void PlanetEngine::triggerRatePopupIfNecessary() {
    if (peers().countRateOpportunity) peers().countRateOpportunity();
    const bool goodTime = peers().isGoodTimeToRate && peers().isGoodTimeToRate();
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
            const int recent = peers().droneCountByPeriodHrs ? peers().droneCountByPeriodHrs(popup, 2, 24) : 0;
            if (r < 0.4 && recent <= 40 && peers().setVideoDiamondReward) {
                peers().setVideoDiamondReward(popup, VyrBalancingManager::getDroneDiamondReward());
            }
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
    if (peers().createTutorial) displayPopup(peers().createTutorial(id));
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
