#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "actors/stage/ActorStage.h"
#include "battle/PlanetEngineStateNS.h"
#include "engine/base/Object.h"
#include "engine/base/Point.h"
#include "foundation/BigNumber.h"
#include "platform/SoundTypes.h"
#include "scenes/pages/AbstractScene.h"
#include "state/GameTypes.h"

namespace engine {
class ColorLayer;
class ImageButton;
class Node;
class Scene;
class Sprite;
class TouchSet;
}  // namespace engine
class AbstractAnimatedScene;
class AbstractCharacter;
class AbstractEnemy;
class AbstractPowerAttack;
class AnimatedMenuScene;
class CrateParticle;
struct CrateReward;
class OrbParticle;
class QuillanMenuScene;
class TargetObject;
class VyrComboMenu;
class VyrHud;

/// The battle page: the scene at the bottom of the stack that every other page returns to.
///
/// It holds the location background with the five hero runners, the current enemy, the HUD, the
/// popups stacked on the host scene's overlay and the loose orbs and crates over the field. One
/// `update` per engine frame consumes the requests other subsystems leave in the public statics,
/// then dispatches on the state (`PlanetEngineStateNS`): the normal state plays the battle, the
/// others show a transition, a power announcement, a rank-up, a completed quest, or wait for the
/// popups to close. Every modal thing over the battle holds one click block; while any is held
/// the battle runs at half speed and a full-screen button swallows taps.
///
/// Exactly one page is live at a time (`INSTANCE`). Everything runs on the renderer thread; the
/// platform side only sets the request statics.
class PlanetEngine : public AbstractScene, public ActorStage {
public:
    // --- Requests and shared state (process-wide) ---
    static PlanetEngine* INSTANCE;
    static bool FINISHED_ANIMATED_INTRO;
    static bool IAM_ON_SCREEN;
    static bool IAM_DISMISSED;
    static bool IAM_TAP_BLOCKED;
    static int TAP_BLOCK_CHECK_FRAME;
    static bool ALERT_BLOCKING;
    static bool CONTINUE_OVERWRITE_SAVE;
    static bool CANCEL_OVERWRITE_SAVE;
    static bool SHOULD_RESTART_GAME;
    static bool RESTARTING;
    static bool SHOULD_PRESTIGE;
    static bool DID_PRESTIGE;
    static bool DID_BACKGROUND;
    static bool PENDING_UNMUTE;
    static bool POPPED;
    static bool GAME_IS_DOWN;
    static bool CREDITS_CHANGED;
    static bool CRATES_CHANGED;
    static bool CRATE_REWARD_WAITING;
    static bool GLADION_UPGRADED;
    static bool GLADION_UPDATED;
    static bool GLADION_DPS_CHANGED;
    static bool GLADION_ABILITY_UPGRADED;
    static bool SHOULD_UPDATE_ABILITY;
    static bool SOLVANE_CHARGES_CHANGED;
    static bool QUESTS_POPUP_DISMISSED;
    static bool CRATES_POPUP_DISMISSED;
    static bool GAME_START;
    static engine::Point TOUCH_BLOCK_GLOBAL_POS;
    static int TOUCH_BLOCK_GLOBAL_POS_TIME;
    static LocationNS::Location LAST_KNOWN_LOCATION;
    static int DEBUG_FORCE_ENEMY;
    static int DEBUG_FORCE_LOCATION;

    /// The popups the battle shows, made by their own screens. Registered once at start-up; a
    /// missing entry makes no popup.
    struct Peers {
        // Popups shown over the battle (each calls `onPopupClosed(itself)` when it closes);
        // missing: null, and the battle shows nothing.
        /// `VyrTutorial::TYPE` := type, then `VyrTutorial::create()`.
        std::function<engine::Node*(int)> createTutorial;
        /// `VyrIdleEarningsPopup::BACKGROUND` := false when the argument is false (the popup
        /// opens over the fast-forward clip), then `create()`.
        std::function<engine::Node*(bool)> createIdleEarningsPopup;
        /// `VyrPrivacyPopup::START_FRAME` := frame when above 0, then `create()`.
        std::function<engine::Node*(int)> createPrivacyPopup;
        std::function<engine::Node*()> createCloudSavePopup;
        std::function<engine::Node*()> createInternetNoticePopup;
        std::function<engine::Node*()> createRatePopup;
        std::function<engine::Node*()> createStarterPackPopup;
        /// (crate type, tutorial): `VyrAddCratePopup`.
        std::function<engine::Node*(CrateTypeNS::CrateType, bool)> createAddCratePopup;
        std::function<engine::Node*(CrateTypeNS::CrateType)> createAddCrateFullPopup;
        std::function<engine::Node*()> createDroneCratePopup;
        std::function<engine::Node*()> createCrateQuizPopup;
        std::function<engine::Node*()> createAddGladionPopup;
        /// `VyrCrateRewardPopup` for a battle prize: `CRATE_TYPE` := -1, `REWARD` := the prize,
        /// `HAS_BACKGROUND` := false, then `create()`; missing: the prize shows no popup.
        std::function<engine::Node*(const CrateReward&)> createBattlePrizePopup;
    };
    static void setPeers(Peers peers);
    static const Peers& peers();

    /// The battle's page factory: the host scene with a new battle page, scheduled for release.
    static engine::Scene* scene();
    /// Tests: the statics back to their initial values.
    static void resetStaticsForTesting();

    PlanetEngine();
    ~PlanetEngine() override;

    // --- Page and life cycle ---
    bool init() override;
    void update(float dt) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onTouchesBegan(engine::TouchSet* touches) override;
    void onTouchesMoved(engine::TouchSet* touches) override;
    void onTouchesEnded(engine::TouchSet* touches) override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;
    void keyForwardClicked() override;
    void keyLeftClicked() override;
    void keyRightClicked() override;
    void onResize() override;
    void onReplaceSceneFadeComplete() override;
    virtual void onOrbChange();
    virtual void onCrateChange() {}
    virtual void onCrateReadyChange() {}

    void setBackgroundNode(engine::Node* node);
    void setHudNode(engine::Node* node);
    void setForegroundNode(engine::Node* node);
    void setOverlayNode(engine::Node* node);
    engine::Node* getBackgroundNode() const { return backgroundNode_.get(); }
    engine::Node* getHudNode() const { return hudNode_.get(); }
    engine::Node* getForegroundNode() const { return foregroundNode_.get(); }
    engine::Node* getOverlayNode() const { return overlayNode_.get(); }
    AbstractAnimatedScene* getBackgroundLayer() const override { return backgroundLayer_.get(); }
    VyrHud* getHud() const { return hud_.get(); }
    VyrComboMenu* getComboMenu() const { return comboMenu_.get(); }

    void addHud();
    void addBackgroundLayer(LocationNS::Location location);
    void addGladionsToBackgroundLayer();
    void onBeginArea();
    void updateProgressOrBossButtonDisplay();
    bool getCanFForward() const;
    AnimatedMenuScene* createFForward();
    AnimatedMenuScene* getFForward() const { return fforward_.get(); }
    float getEffectiveScale();
    void setAppBecomeActive();
    void setAppResignActive();
    bool getAppHasFocus() const { return hasFocus_; }
    bool getDidLoseFocus() const { return didLoseFocus_; }
    void resetDidLoseFocus() { didLoseFocus_ = false; }

    // --- Frame loop and states ---
    void setState(int state);
    PlanetEngineStateNS::PlanetEngineState getState() const { return state_; }
    int getStateFrameCount() const { return stateFrameCount_; }
    int getFrameCount() const { return frameCount_; }
    bool isWaiting() const { return state_ == PlanetEngineStateNS::WAITING; }
    void increaseClickblock();
    void decreaseClickblock();
    int getClickblockCount() const { return clickblockCount_; }
    void updateTimescale();
    void updateStateNormal(float dt);
    void updateStateTransition(float dt);
    void updateStatePower(float dt);
    void updateStateRankUp(float dt);
    void updateStateQuestNotification(float dt);
    void updateStateWaiting(float dt);
    void onShowTransition();
    void doSwap();
    void swapIfNecessary() override;
    bool getIsAboutToChangeScene();
    void cloudContinueOverwrite();
    void cloudCancelOverwrite();
    void doResetGameOnCloudSync();
    void doDie();
    int playGameSound(SoundTypeNS::SoundType type, bool loop, float pitch, float volume) override;
    int playNonInterruptibleSound(SoundTypeNS::SoundType type, bool loop, float pitch, float volume);
    void stopNonInterruptibleSound(int effectId);
    void pauseLoopSounds(bool refresh);
    void resumeLoopSounds(bool refresh);
    void stopLoopSounds();
    void updateLoopSoundsVolume();
    MusicTypeNS::MusicType getTargetMusicType() override;
    void playInAppMessageSound() { iamSoundRequest_ = true; }
    void doSave();
    void updateUserData();
    void uploadIfNecessary(bool forceCheck);
    bool getRewardGiven() const { return rewardGiven_; }
    void setRewardGiven(bool given) { rewardGiven_ = given; }

    // --- Offline earnings ---
    bool applyIdleEarnings();
    void whatHappenedWhileWeWereJerkingAbout(bool ignored);
    void applyReward();
    void doShowIdleEarnings();
    const std::string& getPendingRewardCredits() const { return pendingRewardCredits_; }
    int getPendingRewardKills() const { return pendingRewardKills_; }
    /// A reward to pay with the next `applyReward` (the result of a catch-up).
    void setPendingReward(const std::string& credits, int kills) {
        pendingRewardCredits_ = credits;
        pendingRewardKills_ = kills;
    }
    std::int64_t getLastUpdateTime() const { return lastUpdateTime_; }
    void setLastUpdateTime(std::int64_t seconds) { lastUpdateTime_ = seconds; }

    // --- Popups, crates and reward orbs ---
    void displayPopup(engine::Node* popup);
    void pleaseDisplayPopup(engine::Node* popup);
    void onPopupClosed(engine::Node* closed);
    void updatePopupVisibility();
    void updatePopups();
    void closeAllTopMenus();
    void disableMenusRecursively(engine::Node* node);
    void enableMenusRecursively(engine::Node* node);
    void doShowNoInternetPopup();
    void doShowCloudSavePopup();
    void triggerRatePopupIfNecessary();
    void showStarterPackPopup();
    void updateStarterPackUI();
    void doShowCratePopup(CrateTypeNS::CrateType type, bool tutorial);
    void doShowPrivacyPopup();
    void doShowRatePopup();
    void doShowTutorial(int id);
    /// The tutorial popup of the id over the battle, then the waiting state; nothing when none is made.
    void doShowTutorialPopup(int id);
    void enableShopAfterCrateRewardPopup();
    void updateCrateHud() {}
    void updateCrates();
    void updateCrateAlert();
    void createCrateParticle(CrateTypeNS::CrateType type);
    void removeAllCrates();
    std::vector<CrateParticle*> getCrateParticles() const;
    void updateParticles();
    void removeAllParticles();
    const std::vector<engine::RefPtr<engine::Node>>& getPopupStack() const { return popupStack_; }
    /// The transition clip on show, none outside a transition.
    QuillanMenuScene* getTransitionClip() const { return transitionClip_.get(); }
    /// The boss button clip and the prestige button clip, each holding "boss_btn"; null while not made.
    QuillanMenuScene* getBossButtonMenu() const { return bossButtonMenu_.get(); }
    QuillanMenuScene* getPrestigeButton() const { return prestigeButton_.get(); }
    bool isPreRunPopupShown() const { return preRunPopupShown_; }

    // --- Buttons and deep links ---
    bool getCanInteract(bool ignored, const std::string& name);
    void onHudPressButton(const std::string& name);
    void updateButtons();
    void onDeepLinkSet();
    void updateAchievements();
    void doDevInstakill();
    void doDevNextArea();
    void doDevPrestige();

    // --- Taps, damage and shake ---
    void doUseTouches();
    bool getCanTriggerAbility(bool ignored);
    bool checkCratesNearTouch(const engine::Point& point);
    void spawnDamageNumbers(BigNumber* damage, ElementNS::Element element, const engine::Point& at) override;
    void doScreenShake(float strength) override;
    void initScreenShakeVars();
    void updateScreenShake();
    void doShakeReaction(AbstractEnemy* enemy, float strength, bool b, bool flash) override;
    void onDamage(engine::Node* sender) override;
    engine::Point getWorldPositionForEnemy(const engine::Point& offset);
    engine::Point getWorldPositionForEnemyAttackTarget(const engine::Point& offset) override;
    void resetTapHint();
    void showTapHint(const engine::Point& at, AbilityNS::Ability ability);
    void updateTapHint();
    void updateTapScope(float dt);
    void showTapScope(GladionNS::Gladion hero);
    void removeTapScope();
    int getFramesBetweenTouch() const;
    /// The last touch came fewer than 18 frames ago (a forfeit press right after tapping is ignored).
    bool isRapidTouch() const { return getFramesBetweenTouch() < 18; }
    /// A touch without a point: tutorial steps that advance count as a touch.
    void fakeTouch() { lastTouchFrame_ = frameCount_; }

    // --- Heroes in battle ---
    void updateBeats();
    void updateGladions();
    void updateGladionDamage();
    void updateGladionAbilities();
    void updateGladionUpgradeTells();
    void updatePowerButtonTells();
    void onGladionAbilityButtonPressed(GladionNS::Gladion hero);
    void startGladionAbility(GladionNS::Gladion hero);
    void showPowerAnnouncement(AbilityNS::Ability ability);
    void doAbility(AbilityNS::Ability ability);
    void startAbility(AbilityNS::Ability ability);
    int triggerAnimCooldown(int hero);
    int getFramesUntilAbilityIsReady(GladionNS::Gladion hero);
    void setAbilityReady(GladionNS::Gladion hero, int frames);
    void onShowPreRun();
    void onHidePreRun();
    void onGladionUpgradeButtonPressed(GladionNS::Gladion hero, engine::Node* button, bool withEffect);
    int onPlayLevelUpFlashSound(int = 0);
    int onStopLevelUpFlashSound(int = 0);
    bool getShouldShowAddGladionPopup();
    void doShowAddGladionPopup();
    void unlockGladionsIfNecessary();
    void onGladionAdded(GladionNS::Gladion hero);
    engine::Point getWorldPositionForGladionFloor(GladionNS::Gladion hero);
    engine::Point getWorldPositionForGladionCenter(GladionNS::Gladion hero);

    // --- Super attack and tap targets ---
    void spawnTargets(engine::Node* sender, bool single) override;
    void spawnFeedback(engine::Node* sender, int value) override;
    std::vector<engine::Point> generateTargetPositions(GladionNS::Gladion hero);
    TargetObject* addGladionTargetObject(GladionNS::Gladion hero, const engine::Point& at);
    void checkTargetHit(TargetObject* target, const engine::Point& at);
    void updateTargetObjects();
    void destroyAllGladionTargets();
    void triggerSolvane();
    void updateSolvane();
    void doSolvaneNextTarget();
    void pickRandomSolvaneAttack(bool b);
    void doSolvaneDamage();
    void spawnSolvaneTargetObject();
    TargetObject* addSolvaneTargetObject(const engine::Point& at, float speed);
    void addSolvaneSpecial(const engine::Point& at);
    void updateSolvaneTargetObjects();
    void onSolvaneAttackEnd();
    void onSolvaneEnd();
    int onPlaySolvaneWooshSound(int = 0);
    int onPlaySolvanePunchSound(int = 0);
    void moveSolvaneButtonIn();
    void doGlass() override;

    // --- Battle effects ---
    void doWhiteout() override;
    void updateWhiteout();

    // --- Enemies, rewards and areas ---
    void createNextEnemy();
    AbstractEnemy* pickChoreographedEnemy();
    void pickChoreographedLocation();
    void setEnemy(AbstractEnemy* enemy);
    AbstractEnemy* getEnemy() const override { return enemy_.get(); }
    void cleanupEnemy();
    int doRewardNow(int = 0) override;
    void doReward();
    void createCreditsParticlesForReward(BigNumber* amount);
    void onEndArea();
    void showTransition(QuillanMenuScene* clip);
    void showAreaAnnouncement();
    void hideAreaAnnouncement();
    void updateScenes();
    std::vector<int> getEnemySequence();
    bool getIsBossStage();
    bool getIsPastBossStage();
    bool getIsMega();
    bool getIsReadyToPrestige();
    bool getShouldPaff() override;
    /// Whether the enemy on the stage is a boss (false with none).
    bool getIsFightingBoss() const;
    /// The enemy health bar shown at once (nothing when there is none).
    void showEnemyProgress() override;
    void onRankUp();
    static double calcTimeToKill(BigNumber* health, BigNumber* damagePerSecond);
    /// The boss prize table of a kill: prize texts and their weights (they sum to 100).
    static std::vector<std::pair<std::string, int>> buildBossPrizeTable(std::int64_t stage, bool mega,
                                                                       BigNumber* bossCredits);
    /// The share of a boss's maximum health one super-attack blow takes.
    static BigNumber* solvaneDamageFor(BigNumber* maxHealth, int targetsLeft, float hitBonus);
    /// The upgrade sound's pitch for a hero's new level minus one: it climbs with the last two digits.
    static float upgradePitchForLevel(long level);
    /// The heroes that attack on a beat (0..7), from the visible heroes in runner order.
    static std::vector<GladionNS::Gladion> getBeatAttackers(int beat, std::vector<GladionNS::Gladion> shown);
    /// The whiteout's opacity that many frames after it started.
    static std::uint8_t whiteoutOpacityAt(int frames);
    /// The boss button's icon image for a boss's internal name.
    static std::string bossIconFor(const std::string& internalName);
    void clearAccumulatedDamage();
    void moveGameBack(bool immediately);
    /// The enemy step of the normal state; false ends the normal state's frame.
    bool updateEnemyStep(float dt);

    // --- Boss fight ---
    void showBossButton();
    void hideBossButton();
    void showPrestigeButton();
    void hidePrestigeButton();
    bool getEnemyProgressTargetVisibility();
    void doBossBtnPressed();
    void updateBossBar();
    void doForfeit();
    void showBossNotifier();
    void updateBossNotifier();
    void showBossFailNotifier();
    bool isBossFailNotifierShown() const;
    void stopPlayingBossFightSounds() override;
    void playBossExplosionSoundDelayed() override;
    int onPlayBossExplosionSound(int = 0);
    int getFramesUntilBossWins() const override;
    int getFramesToBeatBoss() const override;
    void resetPrestigeRunTime();
    void resetOverkillBossCount();
    float getPrestigeRunTimeSeconds() const { return prestigeRunSeconds_; }

    // --- Mega-boss taunt ---
    void doShowMegaBossTaunt(bool first, bool nearBoss, bool facingBoss);
    void doShowPrestige();

protected:
    // Layers handed in by the host scene, and the page's own children.
    engine::RefPtr<engine::Node> backgroundNode_;
    engine::RefPtr<engine::Node> hudNode_;
    engine::RefPtr<engine::Node> foregroundNode_;
    engine::RefPtr<engine::Node> overlayNode_;
    engine::RefPtr<AbstractAnimatedScene> backgroundLayer_;
    std::map<GladionNS::Gladion, engine::RefPtr<AbstractCharacter>> runners_;
    std::vector<engine::RefPtr<AbstractCharacter>> runnerList_;
    std::map<GladionNS::Gladion, engine::RefPtr<engine::Node>> gladionEffectNodes_;
    engine::RefPtr<VyrHud> hud_;
    engine::RefPtr<engine::Node> hudOuterNode_;
    engine::RefPtr<VyrComboMenu> comboMenu_;
    engine::RefPtr<engine::ColorLayer> blackBacking_;
    engine::RefPtr<engine::Sprite> whiteout_;
    engine::RefPtr<QuillanMenuScene> clickblockLayer_;
    engine::RefPtr<AnimatedMenuScene> fforward_;
    std::map<CharacterNS::Character, SoundTypeNS::SoundType> runnerLoopSounds_;
    bool hasFocus_ = false;
    bool didLoseFocus_ = false;

    // Loop and state fields.
    bool rewardGiven_ = false;
    bool clickblockOnTransition_ = false;
    bool clickblockOnPowerAnnouncement_ = false;
    bool clickblockOnAreaAnnouncement_ = false;
    bool preRunPopupShown_ = false;
    bool powerButtonRefresh_ = false;
    bool rankUpPending_ = false;
    bool questDropDownButtonHeld_ = false;
    bool swapped_ = false;
    std::int64_t lastUpdateTime_ = 0;
    std::int64_t starterPackOpenTime_ = 0;
    PlanetEngineStateNS::PlanetEngineState state_ = PlanetEngineStateNS::NORMAL;
    std::int32_t stateFrameCount_ = 0;
    std::int32_t completedQuestSlot_ = 0;
    std::int32_t clickblockCount_ = 0;
    std::int32_t frameCount_ = 0;
    std::int32_t iamOfferFrame_ = 0;
    float prestigeRunSeconds_ = 0.0f;
    std::int32_t desperateSaveFrame_ = -1000;
    int bossLoopSoundId_ = 0;
    int locationLoopSoundId_ = 0;
    std::vector<SoundTypeNS::SoundType> suppressedSounds_;
    bool loopSoundsPaused_ = false;
    bool loopSoundsSilent_ = false;
    bool loopRefreshRequest_ = false;
    bool iamSoundRequest_ = false;
    float bossClock_ = -1.0f;
    bool shouldMoveBack_ = false;
    bool animatedIntro_ = true;
    bool exitKeepsMusic_ = false;
    bool swapRequestedOnReturn_ = false;

    // Clips owned by the states.
    engine::RefPtr<QuillanMenuScene> transitionClip_;
    engine::RefPtr<QuillanMenuScene> powerAnnouncement_;
    AbilityNS::Ability announcedAbility_ = AbilityNS::NONE;
    engine::RefPtr<AbstractPowerAttack> powerAttack_;
    engine::RefPtr<QuillanMenuScene> areaAnnouncement_;
    engine::RefPtr<QuillanMenuScene> questDropDown_;
    engine::Point questDropDownButtonPos_;
    engine::RefPtr<QuillanMenuScene> shieldUpgrade_;

    // Normal state.
    bool postPrestigeMode_ = false;
    bool justPrestiged_ = false;
    bool addGladionDueFirstFrame_ = false;
    bool addGladionDue_ = false;
    bool areaAnnouncementDue_ = false;
    bool areaAnnouncementShown_ = false;
    bool areaIsNew_ = false;
    bool bossFailed_ = false;
    std::int32_t deadEnemyWaitCounter_ = 0;
    bool bossFailTutorialPending_ = false;
    std::int32_t bossFailCount_ = 0;
    std::map<std::string, int> announcedQuests_;
    bool nextEnemyAfterKill_ = false;

    // Offline earnings.
    std::string pendingRewardCredits_;
    int pendingRewardKills_ = 0;
    bool caughtUp_ = false;
    std::map<GladionNS::Gladion, double> framesUntilReady_;

    // Popups, crates and orbs.
    std::vector<engine::RefPtr<engine::Node>> popupStack_;
    engine::RefPtr<engine::Node> addGladionPopup_;
    engine::RefPtr<engine::Node> cloudSavePopup_;
    engine::RefPtr<engine::Node> idleEarningsPopup_;
    engine::RefPtr<engine::Node> internetNotice_;
    std::vector<engine::RefPtr<CrateParticle>> crates_;
    std::vector<engine::RefPtr<OrbParticle>> orbs_;
    bool starterPackFlag_ = false;

    // Buttons.
    engine::RefPtr<QuillanMenuScene> bossButtonMenu_;
    engine::RefPtr<QuillanMenuScene> prestigeButton_;
    std::map<int, int> flashCountdown_;
    engine::RefPtr<engine::Node> solvaneButton_;
    engine::Point solvaneButtonAnchor_;
    bool devReadyToPrestige_ = false;

    // Enemy and boss fight.
    engine::RefPtr<AbstractEnemy> enemy_;
    bool bossRequested_ = false;
    bool bossButtonRecorded_ = false;
    std::int32_t framesToBeatBoss_ = 0;
    std::int32_t framesUntilBossWins_ = 0;
    std::int64_t overkillBossCount_ = 0;
    float shakeStrength_ = 0.0f;
    bool solvaneRunning_ = false;
    int solvaneCountdown_ = 0;
    bool solvaneButtonInRequest_ = false;
    bool solvaneButtonHideRequest_ = false;
    engine::RefPtr<QuillanMenuScene> solvaneSpecial_;
    engine::RefPtr<TargetObject> solvaneSpecialTarget_;
    engine::RefPtr<engine::Node> solvaneSpecialHolder_;
    engine::Point solvaneSpecialStart_;
    int whiteoutFrame_ = 0;
    engine::RefPtr<QuillanMenuScene> bossFailNotifier_;
    std::vector<engine::RefPtr<QuillanMenuScene>> transientClips_;
    std::vector<engine::RefPtr<TargetObject>> gladionTargets_;
    std::vector<engine::RefPtr<TargetObject>> solvaneTargets_;

    // Touches.
    std::vector<engine::Point> touchBuffer_;
    std::int32_t lastTouchFrame_ = 0;

    // Page helpers.
    void setLayersVisible(bool visible);
    /// Gives back the click block a flag holds, once: the flag is cleared.
    void releaseClickblock(bool& held);
    /// The game speed and the power buttons follow the click block.
    void refreshAfterClickblock();
    /// The rank-up and quest states play over the held-back game under a click block.
    void enterBlockingState();
    /// Their end: the popups and the click block go, and the normal state comes back.
    void leaveBlockingState();
    void skipStagesAfterPrestige();
    /// The stage simulation of the catch-up: whole stages cleared from the damage budget, at most
    /// 16 areas, then part of a stage and the time left over. Answers the credits as text.
    std::string simulateStages(BigNumber* budget, BigNumber* dps, BigNumber* stageHealth, std::int64_t seconds,
                               int& kills);
    void scanQuests();
    int chooseTutorial();
    void updateSolvaneSpecial();
    void releaseQuestDropDown();
    void flickQuestDropDown();
    void queueGamepadTap(const engine::Point& point) { touchBuffer_.assign(1, point); }
    bool iamHoldsBlock_ = false;
    bool labelsDirty_ = false;
    bool prestigePopupPushed_ = false;
    std::vector<const char*>* frameTrace_ = nullptr;
    void trace(const char* step) {
        if (frameTrace_) frameTrace_->push_back(step);
    }

    // --- Combat: taps, heroes, super attack, rewards, bosses ---
    void updateTapHintOpacity(int elapsedFrames);
    /// The enemy step's kill, from its waits to the next enemy; false ends the normal state's frame.
    bool finishKill();
    void playImpact(const engine::Point& at, bool large);
    void dealTapDamage(const engine::Point& at);
    void updateCreditPickups();
    void endPowerAttack();
    void grantBossPrize();
    void countBossAfterKill();
    void onBossFailed();
    void addBossStatistic(int stat, std::int64_t amount);
    void removeSolvaneTargets();
    /// The enemy takes its remaining health as damage (nothing with none).
    void damageEnemyToDeath();
    void removeSolvaneSpecial();
    void removeBossNotifier();
    /// A button clip of the boss row, with this page as its delegate.
    QuillanMenuScene* addBossRowButton(const std::string& layout);
    engine::Sprite* showBossIcon(QuillanMenuScene* button);
    // Screen shake.
    bool shakeVarsInitialised_ = false;
    float shakePrevious_ = 0.0f;
    float shakeSign_ = -1.0f;
    float shakeAngle_ = 90.0f;
    float shakeAngleStep_ = 0.0f;
    int shakeFrameCounter_ = 0;
    std::map<engine::Node*, float> shakeBaseX_;
    std::map<engine::Node*, float> shakeBaseY_;
    // Tap hint and tap scope.
    engine::RefPtr<engine::Node> tapHint_;
    bool tapHintHidden_ = true;
    AbilityNS::Ability tapHintAbility_ = AbilityNS::NONE;
    int tapHintStartFrame_ = 0;
    engine::Point tapHintPosition_;
    int tapHintSeconds_ = 0;
    engine::RefPtr<QuillanMenuScene> tapScope_;
    float tapScopeSecondsLeft_ = 3.0f;
    engine::Point tapScopeBackgroundBase_;
    std::uint32_t tapScopeColour_ = 0;
    int tapScopeHitFrame_ = 0;
    // Heroes and powers.
    int cooldownCut_ = 0;
    int beat_ = 0;
    int deadEnemyBeatChecks_ = 0;
    engine::RefPtr<QuillanMenuScene> powerClip_;
    std::map<GladionNS::Gladion, engine::RefPtr<QuillanMenuScene>> creditPickups_;
    std::map<GladionNS::Gladion, bool> creditPickupActive_;
    int levelUpSoundId_ = 0;
    std::map<GladionNS::Gladion, engine::RefPtr<QuillanMenuScene>> upgradeTells_;
    std::map<GladionNS::Gladion, engine::RefPtr<QuillanMenuScene>> powerTells_;
    // Super attack.
    engine::RefPtr<QuillanMenuScene> solvaneClip_;
    int solvaneTargetsLeft_ = 5;
    int solvaneTargetsSpawned_ = 0;
    int solvaneAttacksLeft_ = 0;
    int solvaneLastAttack_ = -1;
    float solvaneHitBonus_ = 0.0f;
    bool solvaneFinished_ = false;
    // Enemies, areas and bosses.
    int currentEnemyIndex_ = 0;
    int endOfAreaWait_ = 0;
    bool firstTauntShown_ = false;
    bool prestigeShown_ = false;
    engine::RefPtr<QuillanMenuScene> bossNotifier_;
    bool bossNotifierBlock_ = false;
    engine::RefPtr<engine::Node> bossDeathContainer_;

public:
    /// The overlay-node point of the quest drop-down's resting place, just below the HUD's top
    /// bar, raised by `lift` battle points.
    engine::Point questDropDownTarget(float lift);
    /// Tests: records the name of every step of the frame loop into the list (null stops).
    void setFrameTraceForTesting(std::vector<const char*>* trace) { frameTrace_ = trace; }
    /// Tests: the HUD the page talks to.
    void setHudForTesting(VyrHud* hud);
};
