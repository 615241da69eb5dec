#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "battle/HUDInfoTypeNS.h"
#include "engine/base/Object.h"
#include "engine/base/Point.h"
#include "foundation/LocalisationInfo.h"
#include "scenes/pages/AbstractScene.h"
#include "state/GameTypes.h"

namespace engine {
class ImageButton;
class Menu;
class Node;
class Scene;
class Sprite;
}  // namespace engine
class AnimatedMenuScene;
class KInstancingNode;
class QuillanMenuScene;
class TextLabel;
class VyrEnemyProgress;
class VyrLevelProgress;
class VyrTooltipPopup;

/// The heads-up overlay: hero slots, currencies, tabs with badges, top buttons, the event button
/// and the ticker. The battle keeps one full HUD over the fight; every other HUD page lays a
/// lightweight one (tabs and back button only) over itself. The page names below are how the HUD
/// pages agree on where the player is and where "back" leads.
class VyrHud : public AbstractScene {
public:
    // --- Process-wide statics ---
    /// The page id showing now; every HUD page's scene function writes it (old value first into
    /// `HUD_PREV_PAGE`).
    static std::string HUD_CURRENT_PAGE;
    static std::string HUD_PREV_PAGE;
    /// The page recorded as current after the back action pops a page.
    static std::string HUD_POP_PAGE;
    /// Set by a HUD page's scene function before it creates its HUD; the battle clears it.
    static bool LIGHTWEIGHT;
    /// Forces the next refresh; cleared by it.
    static bool INVALIDATE;
    /// Window points below the top bar and above the bottom bar (written by `onResize`).
    static float TOP_MARGIN;
    static float BOTTOM_MARGIN;
    static bool FORCE_ISLAND_BADGE_CHECK;
    static bool ISLAND_BADGE_ENABLED;
    /// Set while a page change started by the HUD is under way; the page base clears it.
    static bool SCENE_TRANSITIONING;

    // Ticker (shared by every HUD so it carries on across pages).
    static std::vector<LocalisationInfo> TICKER_COPYS;
    static std::vector<int> TICKER_ORDER_FIRST;
    static std::vector<int> TICKER_ORDER_SECOND;
    static float TICKER_X;
    static int TICKER_INDEX;

    /// The hold-to-upgrade counter value after each repeat upgrade, by upgrades made (capped at 4).
    static constexpr int HOLD_RELOAD[5] = {0, 30, 45, 50, 55};
    /// Frames a hold waits before its first repeat upgrade.
    static constexpr int HOLD_FIRST_UPGRADE = 60;

    /// Wraps a new HUD in a scene: the page registry's factory of "hud".
    static engine::Scene* scene();
    static VyrHud* create();
    /// The popups the HUD opens, made by their own screens. Registered once at start-up; a missing
    /// entry opens nothing.
    struct Peers {
        /// `VyrInfoPopup::create()`, after the HUD has set `InfoPopupRequest::PAGE`.
        std::function<engine::Node*()> createInfoPopup;
        std::function<engine::Node*()> createPreRunPopup;
        std::function<QuillanMenuScene*()> createEventStartPopup;
        std::function<QuillanMenuScene*()> createEventEndPopup;
    };
    static void setPeers(Peers peers);
    static const Peers& peers();
    /// The page id the recycling, crates and island tabs opened last ("tapPalletEngine" at first).
    static std::string getLastTabPage();
    static void setLastTabPage(const std::string& page) { LAST_TAB_PAGE = page; }
    /// Tests: every static back to its start value.
    static void resetStaticsForTesting();

    VyrHud();
    ~VyrHud() override;

    // --- Construction and layout ---
    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onMenuItemPressed(engine::Node* sender) override;
    void universallyPosition() override;
    void keyBackClicked() override {}
    void onResize() override;
    virtual void updateImmediately();
    /// The window band (x, y, width, height) between this HUD's opaque bars across the window as
    /// they are drawn now, the window's root drawn under `rootModelView`: what a page under the HUD
    /// still shows. False when no such bar is drawn.
    bool bandBetweenBars(const engine::Mat4& rootModelView, int band[4]) const;

    float getBottomMargin();
    void setInfoType(HUDInfoTypeNS::HUDInfoType type) { infoType_ = type; }
    HUDInfoTypeNS::HUDInfoType getInfoType() const { return infoType_; }
    void toggleStarterPackUI(bool on);
    bool isLightweight() const { return lightweight_; }
    bool isOpenedFromBattle() const { return openedFromBattle_; }
    engine::Node* getTopNode() const { return topNode_.get(); }
    VyrEnemyProgress* getEnemyProgress() const { return enemyProgress_.get(); }
    VyrLevelProgress* getLevelProgress() const { return levelProgress_.get(); }

    // --- Per-frame refresh ---
    void refresh();
    void toggleRing(int hero, bool ready);
    void doUpgrade(int hero);
    void updateOptimisations();
    /// Whether the low (plain ring) look is in force since the last `updateOptimisations`.
    bool isLowLook() const { return lowLook_; }
    void toggleSaturation(engine::Sprite* sprite, bool coloured);
    void toggleSaturationByName(const std::string& name, bool coloured);
    int getCrateRewardsAvailableCount();
    bool getCratesUnderUtilised();
    bool getIsBusy();
    void doShake(float amount) { shakeAmount_ = amount; }
    float getShakeAmount() const { return shakeAmount_; }
    int getFrameCount() const { return frameCount_; }
    /// True when the frame count (after this frame's step) asks for a refresh.
    static bool isRefreshFrame(int frameCount, bool cooldownRunning);
    /// The counter value a hold restarts at after its u-th repeat upgrade.
    static int getHoldReload(int upgrades);
    int getRefreshCount() const { return refreshCount_; }
    int getHoldUpgrades(int hero) const;

    // --- Buttons and navigation ---
    void replaceOrPush(const std::string& pageId);
    void onCratesButtonPressed();
    void onRecycleButtonPressed();
    void onPowersButtonPressed();
    void openTutorialPopup();
    void setButtonEnabledByName(const std::string& name, bool enabled);
    /// Greys a tab ("recycle_btn", "crates_btn", "island_btn") and shows its padlock, or restores it.
    void showTabLocked(const std::string& tab, bool locked);
    void refreshTabLocks();
    /// The tab of the page this HUD is over: disabled, since its page is open, yet drawn open and
    /// without the locked tab's tooltip.
    void setPageTab(const std::string& tab);
    void swapFightButtonIfNeeded();
    void applyNextAdventure();
    void applyTabRules();
    bool isNextAdventure() const { return nextAdventure_; }
    bool isNavigationLocked() const { return navigationLocked_; }
    bool isFightImagesSwapped() const { return fightImagesSwapped_; }
    /// Dispatches a press by a button name (what `onMenuItemPressed` does with the sender's name).
    void pressButtonByName(const std::string& name, engine::Node* sender);
    /// The page (scene function) that the next `replaceOrPush` hands to the director; tests read it.
    const std::string& getLastRequestedPage() const { return lastRequestedPage_; }
    void doBackAction();

    // --- Tooltips, pre-run popup, event button ---
    VyrTooltipPopup* createTooltip();
    bool checkTooltipAtPosition(const engine::Point& point);
    bool createLockedGladionTooltip(int hero);
    /// A touch on a locked tab opens (or closes) the line saying when it opens; false elsewhere.
    bool showLockedTabTooltip(const engine::Point& point);
    bool showTooltipRefund(const engine::Point& point);
    void showPowerTooltip(int hero, engine::Node* anchor);
    void closeTooltip();
    VyrTooltipPopup* getTooltip() const { return tooltip_.get(); }
    int getTooltipId() const { return tooltipId_; }
    void showPreRunPopup();
    void hidePreRunPopup();
    bool isPreRunPopupOpen() const { return preRunPopup_.get() != nullptr; }
    engine::Node* getPreRunPopup() const { return preRunPopup_.get(); }
    void toggleEventUI(bool on);
    void updateEventUI();
    void triggerEvent();
    void doEventAction(engine::Node* button);
    AnimatedMenuScene* getEventButton() const { return eventButton_.get(); }

    // --- Ticker ---
    void updateTicker();
    void doPopulateTicker();
    std::vector<LocalisationInfo> getTickerCopys();
    TextLabel* getTickerLabel() const { return tickerLabel_.get(); }
    float getTickerWidth() const { return tickerWidth_; }
    /// The entry index shown at a position of the playing order.
    static int getTickerEntryAt(int index);

private:
    static std::string LAST_TAB_PAGE;

    struct HeroSlot {
        bool ringReady = false;
        AbilityNS::Ability ringAbility = AbilityNS::NONE;
        bool timerShown = false;
        int upgradeHold = 0;
        int holdUpgrades = 0;
        int powerHold = 0;
        bool inspiring = false;
        engine::RefPtr<QuillanMenuScene> inspireGlow;
        engine::RefPtr<KInstancingNode> passiveRing;
        engine::RefPtr<KInstancingNode> activeRing;
    };

    int loopEventButton(int frame);
    /// False while the HUD sits over the island and the island refuses taps.
    bool hostAllowsInteraction() const;
    void buildHeroSlots();
    void splitLayout();
    void fitBottomBarToTabs();
    void buildTicker();
    void buildTabLabels();
    void tickHolds();
    void tickClips(float dt);
    void tickFightCounter();
    void tickShake();
    void refreshHeroLayout();
    void refreshHeroSlots();
    void refreshBadges();
    void showFightCounterLabel(const std::string& text);
    void playButtonSound();
    /// Opens a bottom-bar tab's page, remembered as the last tab, with the battle's loops muted.
    void openTab(const std::string& pageId);
    void muteBattleLoops();
    engine::Point worldPointOf(engine::Node* node, const engine::Point& offset);
    void showMessage(const std::string& text, float seconds, const engine::Point& at);
    /// Opens tooltip `id` with a language-pack text in capitals for five seconds; false without a stage for it.
    bool showPackTooltip(int id, const engine::Point& at, const char* key, const char* english);
    /// Shows an event popup from its factory over the battle (none without a battle or factory).
    void openEventPopup(const std::function<QuillanMenuScene*()>& make);
    HeroSlot& slot(int hero);
    const HeroSlot* findSlot(int hero) const;

    int frameCount_ = 0;
    bool lightweight_ = false;
    bool lightweightLayout_ = false;
    bool openedFromBattle_ = false;
    bool nextAdventure_ = false;
    bool refreshRequested_ = false;
    bool backsJoined_ = false;
    bool navigationLocked_ = false;
    bool fightImagesSwapped_ = false;
    std::string pageTab_;
    bool lowLook_ = false;
    float shakeAmount_ = 0.0f;
    int cachedHeroCount_ = -1;
    int cachedCrateCode_ = -1;
    int starterPackState_ = -1;
    int eventUiState_ = -1;
    bool eventEnded_ = false;
    HUDInfoTypeNS::HUDInfoType infoType_ = HUDInfoTypeNS::NONE;
    engine::RefPtr<VyrTooltipPopup> tooltip_;
    int tooltipId_ = 0;
    engine::RefPtr<engine::Node> preRunPopup_;
    engine::RefPtr<AnimatedMenuScene> eventButton_;
    std::map<int, HeroSlot> slots_;
    int fightHold_ = 0;
    engine::RefPtr<engine::Node> topNode_;
    engine::RefPtr<engine::Node> ringSourceHolder_;
    engine::RefPtr<QuillanMenuScene> shieldFlash_;
    engine::RefPtr<AnimatedMenuScene> passiveRingClip_;
    engine::RefPtr<AnimatedMenuScene> activeRingClip_;
    engine::RefPtr<QuillanMenuScene> lastNotifier_;
    engine::RefPtr<VyrEnemyProgress> enemyProgress_;
    engine::RefPtr<VyrLevelProgress> levelProgress_;
    engine::RefPtr<TextLabel> tickerLabel_;
    float tickerWidth_ = 0.0f;
    std::string welcomeKey_;
    std::string welcomeDefault_;
    std::string lastRequestedPage_;
    int refreshCount_ = 0;
    bool initialised_ = false;
};
