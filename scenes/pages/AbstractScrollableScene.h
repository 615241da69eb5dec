#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Point.h"
#include "scenes/pages/AbstractScene.h"

namespace engine {
class MenuItem;
class Node;
class Touch;
class TouchSet;
}  // namespace engine

/// A page with one strip of items the player drags with one finger along one axis: the strip
/// follows the finger, drifts on with decaying speed after release when momentum is on, springs
/// back when pulled past its limits, snaps to numbered item positions, and turns short, still taps
/// on buttons inside it into presses. Subclasses fill `stripNode` and set the configuration after
/// calling `init`. The drag speeds and the vertical step list are shared by every instance.
class AbstractScrollableScene : public AbstractScene {
public:
    /// The largest drift of a tap that still presses a button, shrinking as the touch is held.
    static constexpr float TAP_RADIUS = 15.0f;

    static engine::Scene* scene();
    static AbstractScrollableScene* create();

    AbstractScrollableScene();
    ~AbstractScrollableScene() override;

    /// The page base's initialisation, then the strip (`initTouch`); false when the base failed.
    bool init() override;
    /// The first layout loaded goes below the strip.
    void useZippedMenu(const std::string& name) override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;

    // The strip's per-frame steps, in the order `updateTouch` runs them.
    virtual void updateTouch();
    virtual void updateTouching();
    virtual void applyRubbering();

    /// The index is kept within [minIndex, maxIndex] (the minimum wins when the two cross).
    void setCurrentItem(int index);
    void nextItem() { setCurrentItem(currentItem + 1); }
    void prevItem() { setCurrentItem(currentItem - 1); }

    /// An item's position: the one set for it, else itemSpacing x index.
    float getPosForIndex(int index) const;
    void setPosForIndex(float position, int index);
    bool getHasSetPosForIndex(int index) const;

    /// Registers a menu item as a button of the strip: moved into `parent` (keeping its actions)
    /// when it sits elsewhere, shifted by -offset, named (a name of 2 characters or more) and
    /// pointed at the page's press handler. Anything but a menu item with a parent is refused.
    void addAsAButton(engine::Node* node, engine::Node* parent, const engine::Point& offset, const std::string& name);
    const std::vector<engine::RefPtr<engine::MenuItem>>& getButtons() const { return buttons_; }
    engine::MenuItem* getPressedButton() const { return pressedButton_; }
    /// The button a touch starting at a world point presses, or null: the last enabled, visible
    /// one hit that shows there (`engine::TouchCover`).
    engine::MenuItem* buttonAt(const engine::Point& worldPoint) const;

    static float getCamAverageSpeedX();
    static void setCamAverageSpeedX(float speed);
    static float getCamAverageSpeedY();
    /// Tests: the shared speeds, step list and still-frame count back to 0.
    static void resetSharedStateForTesting();

    /// Forgets the item positions.
    void deallocTouch() { itemPositions_.clear(); }
    /// The self-check (development builds): each of the strip's operations that a subclass left
    /// unrun is run once; one that still has not run stops a build with the assertion switch on.
    void runTests();

    void onMenuItemPressed(engine::Node* sender) override;
    void onTouchesBegan(engine::TouchSet* touches) override;
    void onTouchesMoved(engine::TouchSet* touches) override;
    void onTouchesEnded(engine::TouchSet* touches) override;
    void onTouchesCancelled(engine::TouchSet* touches) override { onTouchesEnded(touches); }
    /// Back presses the layout's "back_btn"; forward, left and right do nothing.
    void keyBackClicked() override;
    void keyForwardClicked() override {}
    void keyLeftClicked() override {}
    void keyRightClicked() override {}

    bool isTracking() const { return trackedTouch_.get() != nullptr; }
    int getTouchFrameCount() const { return touchFrames_; }

    // Configuration, written by subclasses after `init`.
    bool scrollsHorizontally = false;
    bool scrollsVertically = true;
    bool snapsToItems = true;
    bool pagesOnSideTap = true;
    bool keepsMomentum = false;
    float rubberFactor = 0.5f;
    int minIndex = -10;
    int maxIndex = 10;
    float itemSpacing = 180.0f;
    engine::Point stripCentre;
    engine::Point scrollMax;
    engine::Point scrollMin;
    /// Selects the fast follow pair; set by the set-up and at the first frame of every touch.
    bool followsFast = true;

    // Strip state.
    engine::RefPtr<engine::Node> stripNode;
    engine::Point scrollTarget;
    engine::Point previousTarget;
    int currentItem = 0;

protected:
    /// The strip set-up that `init` runs.
    void initTouch();
    /// The release step, on the first frame without the touch.
    void onTouchEnded();

private:
    engine::Point toPage(const engine::Point& screen);

    engine::RefPtr<engine::Touch> trackedTouch_;
    engine::Point touchStart_;
    engine::Point touchPoint_;
    engine::Point dragOffset_;
    int touchFrames_ = 0;
    int releasedFrames_ = 0;
    engine::MenuItem* pressedButton_ = nullptr;
    std::map<std::string, std::string> itemPositions_;
    std::vector<engine::RefPtr<engine::MenuItem>> buttons_;
    bool layoutLoaded_ = false;

    // Self-check flags.
    bool ranInitTouch_ = false;
    bool ranUpdate_ = false;
    bool ranTransition_ = false;
    bool ranTouchesBegan_ = false;
    bool ranPress_ = false;
    bool checked_ = false;
    bool checkScheduled_ = false;
};
