#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Point.h"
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

private:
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
    std::string shownMessage_;
};
