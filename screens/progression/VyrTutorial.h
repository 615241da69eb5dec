#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Point.h"
#include "engine/base/Rect.h"
#include "scenes/timeline/KCommand.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "screens/progression/TutorialTypeNS.h"

namespace engine {
class Menu;
class MenuItem;
class Node;
class Scene;
class Sprite;
}  // namespace engine
class VyrTutorialDelegate;

/// The modal overlay that guides the player through one short tutorial.
///
/// It dims the screen or cuts a lit hole around one control, shows a speech bubble with a
/// speaker, animates a pointing finger and advances step by step on the player's taps. The type
/// picks a step function from the registry; that function runs once a frame and decides what each
/// step shows, what it points at, what it presses on the player's behalf and when the tutorial
/// ends. Touches never pass through: a tap inside the hole only advances, and the step then
/// presses the real control itself.
///
/// A type that is 0, unregistered or has no step function yet ends at once through the normal end
/// path without being recorded as seen, so no screen is left dimmed and deaf.
class VyrTutorial : public QuillanMenuScene {
public:
    /// The type the next `create()` shows; init resets it to 0.
    static TutorialTypeNS::TutorialType TYPE;
    /// The last step event any tutorial sent; "previous_step" of the next one.
    static std::string NAME_LAST_TUTORIAL_STEP;

    static constexpr const char* TEMPLATE_LAYOUT = "VyrTutorialTemplate.zip";
    static constexpr const char* INTRO_LAYOUT = "VyrTutorialTemplateIntro.zip";
    static constexpr const char* FINGER_LAYOUT = "VyrTutorialHighlightLoop.zip";
    static constexpr int MIN_STEP_FRAMES = 45;
    static constexpr int MIN_STEP_FRAMES_CUSTOM = 120;
    static constexpr int ADVANCE_SOUND = 56;

    /// Where step events go; the analytics service unless a test replaces it.
    using EventSink = std::function<void(const std::string& name, const std::map<std::string, std::string>& parameters)>;
    static void setEventSinkForTesting(EventSink sink);
    /// Sends a step event to the analytics service (or the test's sink).
    static void sendStepEvent(const std::string& name, const std::map<std::string, std::string>& parameters);

    static VyrTutorial* create();
    static engine::Scene* scene();

    VyrTutorial();
    ~VyrTutorial() override;
    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    /// A screen that opened the overlay over itself became its delegate after init, so step 0
    /// shows again, now pointing at that screen's controls.
    void onEnter() override;

    void setNoFocus();
    void setFocus(const engine::Point& point, bool tapAnywhere);
    engine::Point getButtonCenter(const std::string& name, QuillanMenuScene* menu);
    engine::Point getFocusNodeCenter(engine::Node* node);
    void pressButton(const std::string& name, QuillanMenuScene* menu);
    void showMessage(const std::string& englishText, const std::string& keySuffix, bool translate);
    void doNext();
    bool gotoNextState();
    void setState(int newStep);
    void doEnd();
    void fadeInSolid();
    std::string getTranslationId(int n);
    std::string getIdTextForCustomTutorial(int tutorialType, const std::string& suffix);
    void trackTutorialEvent(const std::string& eventName, const std::string& description);
    void trackNotificationEvent();
    std::vector<std::pair<int, std::string>> getTutorialIdList() const;
    void applyWrapper();

    void keyBackClicked() override;
    void onMenuItemPressed(engine::Node* sender) override;
    void onTextFieldAdded(ItemInfo* item) override;
    void onResize();

    // Step functions, one per registered type built so far.
    int updateGladionIntro(int);
    int updateJunkMonster(int);
    int updateGladionLevelUp(int);
    int updateGladionLevelUpReminder(int);
    int updateTheFight7(int);
    int updateDoubleDamage(int);
    int updateTapping(int);
    int updateBosses1(int);
    int updateSolvane2(int);
    int updateMegaBoss1(int);
    int updateMegaBoss2(int);
    int updateMegaBoss7(int);
    int updateMegaBoss3Run2(int);
    int updateBrantPassiveSkill(int);
    int updateMaxTest(int);
    int updatePrestigeFlow2(int);
    int updatePrestige1Run2(int);
    int updatePrestigeFlow3(int);
    int updatePrestigeFlow4(int);
    int updateSunmere(int);
    int updatePrestige2Run2(int);
    int updatePrestige4Run2(int);
    int updatePrestige5Run2(int);
    int updatePreRun1(int);
    int updatePreRun2(int);
    int updatePreRun3(int);
    int updatePreRun4(int);
    int updatePreRun5(int);
    int updateCrateCollection2(int);
    int updateCrateCollection3(int);
    int updateChestBoss1(int);
    int updateChestBoss2(int);
    int updateChestBoss3(int);
    int updateUpgradeAbility(int);
    int updateRecycling1(int);
    int updateGoBackToTheFightRecycling(int);
    int updateIdleEarnings(int);

    // State the tests and the language checker read.
    int getType() const { return type; }
    int getStep() const { return step; }
    int getStepFrames() const { return stepFrames; }
    int getMinStepFrames() const { return minStepFrames; }
    int getCloseFrames() const { return closeFrames; }
    bool getHasEnded() const { return hasEnded; }
    bool getShowsFinger() const { return showsFinger; }
    int getHeroSlot() const { return heroSlot; }
    engine::Node* getFocusRoot() const { return focusRoot.get(); }
    engine::Sprite* getHoleSprite() const { return holeSprite.get(); }
    engine::Sprite* getDimSprite() const { return dimSprite.get(); }
    engine::MenuItem* getTapItem() const { return tapItem.get(); }
    QuillanMenuScene* getFingerClip() const { return fingerClip.get(); }
    engine::Node* getCustomRoot() const { return customRoot.get(); }
    /// The message now shown, as set on "info_txt".
    const std::string& getShownMessage() const { return shownMessage_; }
    /// What the lit hole points at, in world space: the control's box, or the middle of the hole
    /// when the step gave only a point; empty while nothing is lit.
    engine::Rect getFocusBoxInWorld() const;
    /// The control the hole lights; null when the step gave only a point or nothing is lit.
    engine::Node* getFocusTarget() const { return focusTarget_.get(); }
    /// The speaker and the bubble together, in world space, at their full size.
    engine::Rect getSpeechBoxInWorld() const;

private:
    /// One frame of the battle, as the HUD is advanced while a tutorial shows.
    static constexpr float FRAME_STEP = 1.0f / 60.0f;
    /// Scales a node so that its content spans the size; nodes without content keep scale 1.
    static void stretchTo(engine::Node* node, float width, float height);
    void registerTutorials();
    void registerTutorial(int tutorialType, const std::string& name, KCommand command);
    engine::MenuItem* makeFocusItem(const std::string& name, float width, float height, const engine::Point& position,
                                    const engine::Point& anchor);
    /// `hasEnded`, `doEnd`, then the battle told the overlay closed.
    void endTutorial();
    /// A type with no step function: ends without being recorded as seen.
    void endUnregistered();
    /// Unblurred battle and a HUD that keeps moving while the battle waits.
    void commonBattleFrame();
    void topUpCreditsForUpgrade(int hero);
    engine::Point hudButtonCenter(const std::string& name);
    bool firstFrame() const { return stepFrames == 1; }
    void speakAsSolvane();
    void followFocusWithFinger();
    int placementOfType() const;
    /// The screen that opened this overlay over itself, and what it can do beyond its buttons.
    QuillanMenuScene* delegateMenu();
    VyrTutorialDelegate* delegateHooks();
    VyrTutorialDelegate* island();
    /// The crates page among the overlay's siblings; null when none.
    QuillanMenuScene* cratesPageSibling();
    /// Focus on the menu's child, or no focus when the menu or the child is missing.
    void focusOnChild(QuillanMenuScene* menu, const std::string& name, bool tapAnywhere);
    /// Presses the menu's button when both are there.
    void pressIfPresent(const std::string& name, QuillanMenuScene* menu);
    void explainThenPress(const char* first, const char* second, const char* third, const char* button,
                          const char* eventName, const char* eventDescription);
    /// A power shown on the reveal page: a focus under its activate button, then the press.
    void revealedPowerStep(const std::string& message);
    /// A pre-run step: press the power or button of the previous step, then point at the next.
    void equipStep(const std::string& press, const std::string& message, const std::string& next);
    /// `hasEnded`, "..." under the step's key, no focus, `doEnd`.
    void endWithEllipsis();
    /// The overlay goes on the next frame.
    void closeOnNextFrame() { closeFrames = 30; }
    /// The target the next `setFocus` lights when its point falls on it.
    void aimAt(engine::Node* node, const engine::Rect& boxInParent);
    engine::Rect toOverlay(const engine::Node* space, const engine::Rect& box) const;
    engine::Rect speechBoxInOverlay() const;
    /// The visible pictures under the node, in the overlay's space; empty when none shows.
    engine::Rect drawnBox(const engine::Node* node) const;
    /// Moves the speech above or below the lit target, and what the step keeps it clear of, when it
    /// would cover them, as long as it stays in the window.
    void keepSpeechOffTarget(engine::Node* holder);
    /// For this step, the speech also keeps clear of these, lit or not: what the player reads.
    void keepSpeechClearOf(std::vector<engine::Node*> nodes);

    std::map<int, std::string> typeNames;
    std::map<int, KCommand> stepFunctions;
    engine::RefPtr<engine::Node> customRoot;
    engine::RefPtr<engine::Node> focusRoot;
    engine::RefPtr<engine::Sprite> holeSprite;
    engine::RefPtr<engine::Sprite> dimSprite;
    engine::RefPtr<engine::MenuItem> tapItem;
    engine::RefPtr<engine::Menu> focusMenu_;
    engine::RefPtr<QuillanMenuScene> fingerClip;
    float fingerScale = 2.0f;
    int type = 0;
    KCommand stepCommand;
    int step = -1;
    int stepFrames = 0;
    int minStepFrames = MIN_STEP_FRAMES;
    int closeFrames = 0;
    bool hasEnded = false;
    long notificationAskTime = 0;
    int heroSlot = 2;
    bool showsFinger = false;
    long startTime = 0;

    bool recordsSeen_ = true;
    bool replayedFirstStep_ = false;
    bool enemyCleanedUp_ = false;
    // The junk-monster spotlight found the location's enemy (its line then moves to the top).
    bool focusOnEnemy_ = false;
    std::string shownMessage_;
    // What the hole lights, in the overlay's space; empty while nothing is lit.
    engine::Rect focusBox_;
    engine::RefPtr<engine::Node> focusTarget_;
    engine::RefPtr<engine::Node> aimedNode_;
    engine::Rect aimedBox_;
    // What the speech keeps clear of, and the step that asked.
    std::vector<engine::RefPtr<engine::Node>> speechClears_;
    int speechClearsStep_ = -1;
};
