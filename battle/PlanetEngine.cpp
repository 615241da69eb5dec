/*
 * Builds the battle page and takes it through entering, leaving and resizing. `init` clears
 * pending requests, registers the page as `INSTANCE`, adds HUD, background and runners in that
 * order, and finishes with popups and game speed. It also calls `onBeginArea`, which resets
 * particles, sounds, music and buttons for an area. The public statics outlive a page, so flags
 * such as `DID_PRESTIGE` and `DID_BACKGROUND` choose the branches taken here. The layer nodes must
 * be set before `init`, because attaching the HUD, background or click block is skipped when its
 * node is null.
 */
#include "battle/PlanetEngine.h"

#include <algorithm>
#include <utility>

#include "actors/enemies/AbstractEnemy.h"
#include "actors/heroes/AbstractCharacter.h"
#include "actors/locations/AbstractAnimatedScene.h"
#include "actors/powers/AbstractPowerAttack.h"
#include "battle/CrateParticle.h"
#include "battle/OrbParticle.h"
#include "battle/PageRequests.h"
#include "battle/PlanetEngineParts.h"
#include "battle/TargetObject.h"
#include "battle/VyrComboMenu.h"
#include "battle/VyrEnemyProgress.h"
#include "battle/VyrEngineScene.h"
#include "battle/VyrHud.h"
#include "battle/VyrPopupManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "foundation/DebugManager.h"
#include "foundation/VyrContentManager.h"
#include "platform/InAppMessageManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/timeline/AnimatedMenuScene.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrEnemyManager.h"
#include "state/VyrLocationManager.h"

PlanetEngine* PlanetEngine::INSTANCE = nullptr;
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
engine::Point PlanetEngine::TOUCH_BLOCK_GLOBAL_POS;
int PlanetEngine::TOUCH_BLOCK_GLOBAL_POS_TIME = 0;
LocationNS::Location PlanetEngine::LAST_KNOWN_LOCATION = LocationNS::NONE;
int PlanetEngine::DEBUG_FORCE_ENEMY = 0;
int PlanetEngine::DEBUG_FORCE_LOCATION = 0;

namespace {

PlanetEngine::Peers& peerTable() {
    // A function-local static is built on first use, so registration works even from another
    // file's static initialisers.
    static PlanetEngine::Peers table;
    return table;
}

// Menus on or off, for every menu under a node; a menu's own children are left as they are.
void setMenusEnabledRecursively(engine::Node* node, bool enabled) {
    if (!node) return;
    // The node passed in is not tested itself: given a menu, this changes only menus nested below
    // it.
    for (const auto& child : node->children()) {
        if (auto* menu = dynamic_cast<engine::Menu*>(child.get())) {
            menu->setEnabled(enabled);
        } else {
            setMenusEnabledRecursively(child.get(), enabled);
        }
    }
}

}  // namespace

using namespace PlanetEngineParts;

void _disableMenusRecursively(engine::Node* node) { setMenusEnabledRecursively(node, false); }

void _enableMenusRecursively(engine::Node* node) { setMenusEnabledRecursively(node, true); }

// Replaces the whole table, so a second call drops entries that only the first one filled.
void PlanetEngine::setPeers(Peers peers) { peerTable() = std::move(peers); }
const PlanetEngine::Peers& PlanetEngine::peers() { return peerTable(); }

// Also covers inherited statics such as `TIMESCALE`, but leaves the peer table and the page
// request structs alone. `INSTANCE` is only forgotten here; the page it pointed to is not
// destroyed.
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

// The live battle page is the stage of every actor.
PlanetEngine::PlanetEngine() {
    // The lambda reads `INSTANCE` at each lookup instead of capturing `this`. A page that is
    // constructed but has not reached its registration in `init` is therefore not yet handed to
    // actors.
    ActorStage::setLocator([]() -> ActorStage* { return INSTANCE; });
}

PlanetEngine::~PlanetEngine() {
    // Popups and orbs hang under other nodes, which keep their own references. Clearing the vector
    // alone would leave them in the scene tree, so each is detached first.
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
    // Only the registered page clears the pointer. Destroying a page whose `init` failed early
    // must not unregister the live one.
    if (INSTANCE == this) INSTANCE = nullptr;
}

void PlanetEngine::setBackgroundNode(engine::Node* node) { backgroundNode_ = node; }
void PlanetEngine::setHudNode(engine::Node* node) { hudNode_ = node; }
void PlanetEngine::setForegroundNode(engine::Node* node) { foregroundNode_ = node; }
void PlanetEngine::setOverlayNode(engine::Node* node) { overlayNode_ = node; }

bool PlanetEngine::getCanFForward() const {
    // Either condition is enough: no heroes but one prestige still answers true, while a new game
    // with neither answers false.
    return characters()->getGladionCount() > 0 || VyrBalancingManager::getPrestigeCount() > 0;
}

bool PlanetEngine::init() {
    audio()->stopAllEffects();
    cloud()->attemptToResolveKeyInfo(false);
    // A leftover true value would make `onEnter` hide the host scene and return before doing
    // anything else.
    SHOULD_PRESTIGE = false;
    SHOULD_RESTART_GAME = false;
    RESTARTING = false;

    // A debug level of 2 or more skips the clip, and further down also marks the area announcement
    // as already shown.
    animatedIntro_ = DebugManager::DEBUG_SKIP_INTRO < 2;
    if (!getCanFForward()) {
        animatedIntro_ = false;
        if (fforward_) {
            fforward_->removeFromParentAndCleanup(true);
            fforward_.reset();
        }
    }
    // With no heroes and no prestige there is no clip to wait for, so the intro counts as finished
    // from the start.
    FINISHED_ANIMATED_INTRO = !getCanFForward();

    // A failure here returns before `INSTANCE` is touched, so an earlier registration survives.
    if (!AbstractScene::init()) return false;

    setCurrentPageName("engine");
    state_ = PlanetEngineStateNS::NORMAL;
    stateFrameCount_ = 0;
    if (DebugManager::DEBUG_SKIP_INTRO >= 2) areaAnnouncementShown_ = true;

    GAME_IS_DOWN = false;
    // The test accepts a repeated `init` of the same page, but not a different page that is still
    // registered.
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
    // Zero means that no loop is playing; `onBeginArea` tests for it before stopping one.
    locationLoopSoundId_ = 0;
    // Each runner kind needs an entry, even a silent one. `MISSING` means no sound, whereas an
    // absent key trips the check in `onBeginArea`.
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
    // One stage before the Murkhul stage, the player is moved to the lair of this prestige's boss.
    // If that stage were 40, this would apply on 39. It comes before the background is chosen
    // below.
    if (stage() == VyrBalancingManager::getMurkhulStage() - 1) {
        const int lair = VyrEnemyManager::getLairForEnemy(enemies()->getBossForPrestige(static_cast<long>(prestiges)));
        if (player()->getCurrentLocation() != lair) player()->setCurrentLocation(lair);
    }

    overkillBossCount_ = objectives()->getLongValueForStat(static_cast<StatTypeNS::StatType>(46));
    starterPackFlag_ = player()->getCanShowStarterPack();
    // The countdowns are in frames: 60 is one second on the scale used for the boss timer below.
    for (int hero = 1; hero <= 5; ++hero) framesUntilReady_[static_cast<GladionNS::Gladion>(hero)] = 60.0;

    useZippedMenu("VyrMainPage.zip");
    hideChildByName("blackout");
    blackBacking_ = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 255), 2000.0f, 1000.0f);
    if (blackBacking_) {
        // The left anchor at x -500 with a width of 2000 makes the layer reach from -500 to 1500.
        // Order -1 puts it behind children of order 0 or more, and `onResize` sets its final
        // height.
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

    // Must run before the enemy sequence and `onBeginArea` below, since both depend on the stage
    // this may raise.
    skipStagesAfterPrestige();

    hideChildrenByName({"bottom_target", "gladion_left_marker", "gladion_right_marker", "orb_target",
                        "safe_bottom_left"});
    onOrbChange();
    resetTapHint();

    auto location = VyrLocationManager::sharedManager()->getCurrentLocation();
    if (DebugManager::DEBUG_ENABLED) {
        if (DEBUG_FORCE_ENEMY > 0) location = static_cast<LocationNS::Location>(VyrEnemyManager::getLairForEnemy(DEBUG_FORCE_ENEMY));
        // Written last, so a forced location wins when a forced enemy is set as well.
        if (DEBUG_FORCE_LOCATION > 0) location = static_cast<LocationNS::Location>(DEBUG_FORCE_LOCATION);
    }
    addBackgroundLayer(location);
    addGladionsToBackgroundLayer();

    // No sequence is made once the last enemy of the stage is reached. With 10 enemies, indices 0
    // to 8 generate one and index 9 does not.
    if (player()->getEnemyIndex() < VyrBalancingManager::getNumEnemiesByStage(static_cast<int>(stage())) - 1) {
        enemies()->generateChoreographedEnemySequence();
    }

    prestigeRunSeconds_ = static_cast<float>(objectives()->getLongValueForStat(static_cast<StatTypeNS::StatType>(50)));

    onBeginArea();

    // Seconds become frames at 60 a second: 30 seconds would give 1800. The countdown starts full.
    framesToBeatBoss_ = VyrBalancingManager::getBossSeconds() * 60;
    framesUntilBossWins_ = framesToBeatBoss_;

    updateProgressOrBossButtonDisplay();

    whiteout_ = getSpriteByName("whiteout");
    if (whiteout_) whiteout_->setVisible(false);
    // Called once the HUD, background and backing exist, because the resize is passed on only to
    // parts already made.
    onResize();
    setTouchEnabled(true);

    clickblockLayer_ = QuillanMenuScene::create();
    if (clickblockLayer_) {
        clickblockLayer_->useZippedMenu("clickblock.zip");
        clickblockLayer_->setVisible(false);
        clickblockLayer_->setDelegate(this);
        // The button that swallows taps is fully transparent, so the battle stays visible behind
        // it.
        if (engine::ImageButton* block = clickblockLayer_->getButtonByName("clickblock")) block->setOpacity(0);
        if (overlayNode_) overlayNode_->addChild(clickblockLayer_.get());
    }
    clickblockCount_ = 0;

    // The page starts with one block held. This must follow the reset to zero, or the block would
    // be lost; while it is held, `onEnter` picks half music volume.
    increaseClickblock();

    // The popup waits for the first frame while the fast-forward clip exists or the privacy popup
    // has not been triggered yet. Otherwise it opens at once.
    if (getShouldShowAddGladionPopup()) {
        if (fforward_ || !player()->hasPrivacyPopupTriggered()) {
            addGladionDueFirstFrame_ = true;
        } else {
            doShowAddGladionPopup();
        }
    }

    updatePopups();
    updateTimescale();

    // After a prestige the page is built fully but stays hidden, together with the four layers of
    // the host scene.
    if (DID_PRESTIGE) setLayersVisible(false);

    VyrContentManager::sharedManager()->testConnection();

    if (cloud()->isDesperate() && cloud()->getCanWeSave()) {
        cloud()->saveToLocal("");
        doSave();
    }
    return true;
}

void PlanetEngine::setLayersVisible(bool visible) {
    // The cast gives `this` the same pointer type as its neighbours, which a braced list in a
    // range loop requires. Layers that were never handed in are skipped.
    for (engine::Node* node : {backgroundNode_.get(), static_cast<engine::Node*>(this), hudNode_.get(),
                               foregroundNode_.get(), overlayNode_.get()}) {
        if (node) node->setVisible(visible);
    }
}

// Moves a player with three or more prestiges quickly through early stages, paying each skipped
// stage's credits on the way. The target is three times the prestige count minus 6: stage 3 for 3
// prestiges, 9 for 5, 24 for 10. It acts only while `DID_PRESTIGE` is set.
void PlanetEngine::skipStagesAfterPrestige() {
    const std::int64_t prestiges = VyrBalancingManager::getPrestigeCount();
    if (prestiges <= 2 || !DID_PRESTIGE) return;
    const std::int64_t target = std::max<std::int64_t>(1, prestiges * 3 - 6);
    const std::int64_t limit = VyrBalancingManager::getMurkhulStage() - 2;
    for (int pass = 0; pass < 128; ++pass) {
        const std::int64_t s = stage();
        // Three limits end the run: the target, stage 100, and two stages below the Murkhul stage.
        // The last keeps a pass from starting at the stage for which `init` moves the player to
        // the boss's lair. The pass count is a backstop should the stage fail to advance.
        if (s >= target || s > 99 || s >= limit) break;
        const int count = VyrBalancingManager::getNumEnemiesByStage(static_cast<int>(s));
        // `multiply` and `add` change the number in place, so the work is done on a copy. For a
        // stage of 10 enemies the payout is 9 times kind 1, plus twice kind 3 on a boss stage or
        // once kind 2 otherwise.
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
        // Asked after the payout and again after the stage change, so a hero who becomes due
        // through either is unlocked before the next pass.
        if (getShouldShowAddGladionPopup()) unlockGladionsIfNecessary();
        advanceStage();
        if (getShouldShowAddGladionPopup()) unlockGladionsIfNecessary();
    }
}

// Safe to repeat in the sense that the combo menu and the HUD are each made only when absent.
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
    // The previous page takes the current name before that name is overwritten on the next line.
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
    // On a 960 by 640 window the outer node sits at (480, 320) and the middle one at (-480, -320).
    // The HUD's origin therefore stays at (0, 0) until the outer node scales or moves.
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
    // When no scene of the expected type comes back, the old background and `LAST_KNOWN_LOCATION`
    // both stay as they were.
    if (!background) return;
    LAST_KNOWN_LOCATION = location;
    backgroundLayer_ = background;
    if (backgroundNode_) backgroundNode_->addChild(background);
    if (DebugManager::DEBUG_NO_MOTION) background->stop();
}

// Rebuilds the runners for the current background, so it has to follow `addBackgroundLayer`.
// Effect nodes are detached explicitly because the container holds them too.
void PlanetEngine::addGladionsToBackgroundLayer() {
    runners_.clear();
    runnerList_.clear();
    for (auto& entry : gladionEffectNodes_) {
        if (entry.second) entry.second->removeFromParentAndCleanup(true);
    }
    gladionEffectNodes_.clear();
    // The lists are already empty at this point: without a background the page has no runners.
    if (!backgroundLayer_) return;
    const LocationNS::Location kind = backgroundLayer_->getLocationType();
    engine::Node* container = backgroundLayer_->getGladionContainer();
    const engine::Point half(getTargetWidth() * 0.5f, getTargetHeight() * 0.5f);
    // This order decides how the runners' scenes are added to the container and how `runnerList_`
    // is sorted. `runners_` is a map and is ordered by hero id instead.
    for (int id : {1, 3, 5, 2, 4}) {
        const auto hero = static_cast<GladionNS::Gladion>(id);
        engine::Point at = backgroundLayer_->getGladionPosition(hero);
        // Shifts the origin by half the target size. With a 960 by 640 target, (480, 320) becomes
        // (0, 0).
        at = engine::Point(at.x - half.x, at.y - half.y);
        auto* runner = dynamic_cast<AbstractCharacter*>(characters()->create(kind, hero, at));
        engine::Node* effects = engine::Node::create();
        gladionEffectNodes_[hero] = effects;
        // The effect node goes in before the runner's scene, and is made even when no runner could
        // be created, so each of the five ids has one.
        if (container) container->addChild(effects);
        if (!runner) continue;
        if (container && runner->getScene()) container->addChild(runner->getScene());
        runnerList_.push_back(runner);
        runners_[hero] = runner;
        // A hidden hero still gets a runner and a place in both collections; only its scene is
        // invisible.
        if (characters()->isGladionHidden(hero) && runner->getScene()) runner->getScene()->setVisible(false);
    }
}

void PlanetEngine::onBeginArea() {
    removeAllParticles();
    removeAllCrates();
    doScreenShake(0.0f);
    if (hud_) hud_->doShake(0.0f);
    // The call from `init` comes at frame 0 and makes no enemy; later areas make theirs here.
    if (frameCount_ != 0) createNextEnemy();
    // Each request flag is cleared before it is acted on, so it fires once. With both set, the
    // button moves in and is then hidden.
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
    // Three cases: a known area drops the recorded boss button unless a boss is being fought, a
    // new area with a hero due opens that popup, and another new area is announced.
    if (!areaIsNew_) {
        if (bossButtonRecorded_ && !getIsFightingBoss()) bossButtonRecorded_ = false;
    } else if (getShouldShowAddGladionPopup()) {
        // In the first `init` this layer does not exist yet, so nothing is shown and the area
        // stays new; `init` opens the popup itself later.
        if (clickblockLayer_) {
            doShowAddGladionPopup();
            areaIsNew_ = false;
        }
    } else {
        areaIsNew_ = false;
        showAreaAnnouncement();
    }
    updateProgressOrBossButtonDisplay();

    // After a prestige the music is left untouched here.
    if (!DID_PRESTIGE) {
        bool started = false;
        if (getIsFightingBoss() || getIsMega()) {
            // Music that is already the boss track is not stopped, so only a different track is
            // cut off first.
            if (AbstractScene::getLastMusic() != MusicTypeNS::VYR_DARKSTEP_1B) AbstractScene::stopMusic();
            started = AbstractScene::playMusic(MusicTypeNS::VYR_DARKSTEP_1B, true);
        } else {
            const bool ready = getIsReadyToPrestige();
            started = AbstractScene::playMusic(ready ? MusicTypeNS::DNB : MusicTypeNS::ELECTRO, true);
            // The jump into the track happens only when `playMusic` reports a start and the page
            // has run for at least 61 frames. In the first second the music plays from its
            // beginning.
            if (started && frameCount_ >= 61) audio()->setBackgroundMusicOffset(ready ? 9.97f : 15.7f);
        }
    }

    if (backgroundLayer_) {
        const LocationNS::Location kind = backgroundLayer_->getLocationType();
        const CharacterNS::Character runner = characters()->getCharacterByLocation(kind);
        auto found = runnerLoopSounds_.find(runner);
        // An unlisted runner ends the method with no location loop playing, since the old one was
        // stopped above.
        if (!DebugManager::check(found != runnerLoopSounds_.end(), "a location without a runner loop sound")) return;
        if (found->second != SoundTypeNS::MISSING) {
            if (locationLoopSoundId_ != 0) stopNonInterruptibleSound(locationLoopSoundId_);
            // The last argument is the volume: the loop starts silent.
            locationLoopSoundId_ = playNonInterruptibleSound(found->second, true, 1.0f, 0.0f);
        }
    }
}

// Brings the boss and prestige buttons, their tracking attributes and the enemy bar in line with
// the battle. Both buttons disappear once a boss has been requested.
void PlanetEngine::updateProgressOrBossButtonDisplay() {
    VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager();
    // A count of one or less means that at most the last enemy of the sequence remains.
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
        // Lifts the prestige button above its siblings: with orders 0 and 3 beside it, it gets 4.
        // Starting from 0 means the result is at least 1.
        for (const auto& child : parent->children()) top = std::max(top, child->zOrder());
        parent->reorderChild(prestigeButton_.get(), top + 1);
    }
    const bool visible = getEnemyProgressTargetVisibility();
    if (hud_) {
        if (engine::Node* instakill = hud_->getChildByName("instakill_btn")) instakill->setVisible(visible);
    }
    // Hiding forces the compact bar, but becoming visible again does not expand it here.
    if (!visible && VyrEnemyProgress::INSTANCE) VyrEnemyProgress::INSTANCE->setCompact(true);
}

// Replaces an existing clip, so at most one is attached. The result is owned by `fforward_`;
// callers get a plain pointer, or null when creation fails.
AnimatedMenuScene* PlanetEngine::createFForward() {
    if (fforward_) {
        fforward_->removeFromParentAndCleanup(true);
        fforward_.reset();
    }
    AnimatedMenuScene* clip = AnimatedMenuScene::create();
    if (!clip) return nullptr;
    // At 120 clip frames a second, a clip of 120 frames would last one second.
    clip->frameDuration = 1.0f / 120.0f;
    clip->useZippedMenu("fforward.zip");
    for (const auto& item : clip->getTimeline()) {
        if (item) item->extraScaleY = 1.1f;
    }
    fforward_ = clip;
    if (hudNode_) hudNode_->addChild(clip);
    return clip;
}

// Measures the world distance covered by one local unit along x, which includes the scale of every
// ancestor: 2 under a parent scaled by 2. The result is the scale only while the page is not
// rotated; a quarter turn would give 0.
float PlanetEngine::getEffectiveScale() {
    const engine::Point a = nodeToWorld(engine::Point(0.0f, 0.0f));
    const engine::Point b = nodeToWorld(engine::Point(1.0f, 0.0f));
    return b.x - a.x;
}

void PlanetEngine::onEnter() {
    AbstractScene::onEnter();
    // With a prestige pending the whole host scene is hidden, and neither music, swap nor rewards
    // are handled.
    if (SHOULD_PRESTIGE) {
        if (parent()) parent()->setVisible(false);
        return;
    }
    audio()->setBackgroundMusicVolume(clickblockCount_ < 1 ? 1.0f : 0.5f);
    prestigePopupPushed_ = false;
    // A swap asked for while another page was on top is done now. The flag is cleared first, and
    // the transition state is set before the swap runs.
    if (swapRequestedOnReturn_) {
        swapRequestedOnReturn_ = false;
        setState(PlanetEngineStateNS::TRANSITION);
        onShowTransition();
        doSwap();
    }
    // On the first entry no time has been missed, so the catch-up below is skipped.
    if (frameCount_ < 2) return;
    // Coming back from another page runs the catch-up first, because `applyReward` pays the reward
    // that the catch-up leaves.
    if (!DID_BACKGROUND) {
        whatHappenedWhileWeWereJerkingAbout(false);
        applyReward();
    } else if (applyIdleEarnings()) {
        // Idle earnings were found: in-app messages are unblocked and the battle waits. With none,
        // the intro is simply marked as finished.
        InAppMessageManager::IAM_BLOCKED = false;
        setState(PlanetEngineStateNS::WAITING);
    } else {
        FINISHED_ANIMATED_INTRO = true;
    }
}

void PlanetEngine::onExit() {
    AbstractScene::onExit();
    // This flag spares the music for one exit only. Otherwise the volume is halved, and `onEnter`
    // restores it when no click block is held.
    if (exitKeepsMusic_) {
        exitKeepsMusic_ = false;
        return;
    }
    audio()->setBackgroundMusicVolume(0.5f);
}

void PlanetEngine::onEnterTransitionDidFinish() {
    AbstractScene::onEnterTransitionDidFinish();
    // The projection belongs to the shared director, not to this page, so it is set again after
    // each finished transition.
    engine::Director::shared().setProjection(engine::Director::Projection::ThreeD);
}

void PlanetEngine::onReplaceSceneFadeComplete() { AbstractScene::onReplaceSceneFadeComplete(); }

void PlanetEngine::onResize() {
    if (engine::Node* host = parent()) {
        // Running actions could move the host during the layout. They are stopped, the base class
        // lays out with the host at height 0, and the old height is then put back.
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

// Only leaves marks: one for this page's labels, one for the add-hero popup. Several changes
// before they are read count as one.
void PlanetEngine::onOrbChange() {
    labelsDirty_ = true;
    AddGladionRequest::ORB_CHANGE = true;
}

void PlanetEngine::setAppBecomeActive() { hasFocus_ = true; }

void PlanetEngine::setAppResignActive() {
    hasFocus_ = false;
    // Regaining focus does not clear this flag; it stays set until `resetDidLoseFocus`, so a short
    // loss is still noticed later.
    didLoseFocus_ = true;
}

// These overrides are empty on purpose of the interface: the three keys have no effect on the
// battle page.
void PlanetEngine::keyForwardClicked() {}
void PlanetEngine::keyLeftClicked() {}
void PlanetEngine::keyRightClicked() {}
