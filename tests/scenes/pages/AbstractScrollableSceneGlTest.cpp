#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchSet.h"
#include "engine/ui/MenuItem.h"
#include "scenes/pages/AbstractScrollableScene.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

constexpr float kViewHeight = 1140.0f;

// A strip page driven frame by frame with one scripted finger (points in GL space, origin at the
// bottom left, as the page sees them), in a 720 x 1280 window.
class ScrollableStripGl : public gltest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        AbstractScrollableScene::resetSharedStateForTesting();
        page_ = AbstractScrollableScene::create();
        ASSERT_NE(page_.get(), nullptr);
        page_->onEnterTransitionDidFinish();
    }
    void TearDown() override {
        page_.reset();
        SceneFixture::TearDown();
    }

    engine::TouchSet* touchesAt(const engine::Point& gl) {
        touch_->moveTo(engine::Point(gl.x, kViewHeight - gl.y), kViewHeight);
        engine::TouchSet* set = engine::TouchSet::create();
        set->add(touch_.get());
        return set;
    }
    // A finger from one point to another over `frames` frames, then lifted; the release step
    // runs on the frame after.
    void drag(const engine::Point& from, const engine::Point& to, int frames) {
        touch_ = engine::Touch::create(1);
        page_->onTouchesBegan(touchesAt(from));
        for (int i = 1; i <= frames; ++i) {
            const float share = static_cast<float>(i) / static_cast<float>(frames);
            page_->onTouchesMoved(touchesAt(from + (to - from) * share));
            page_->updateTouch();
        }
        page_->onTouchesEnded(touchesAt(to));
        page_->updateTouch();
    }

    engine::RefPtr<AbstractScrollableScene> page_;
    engine::RefPtr<engine::Touch> touch_;
};

TEST_F(ScrollableStripGl, ThePortraitStageScrollsVerticallyWithItemsEvery180Points) {
    EXPECT_TRUE(page_->scrollsVertically);
    EXPECT_FALSE(page_->scrollsHorizontally);
    EXPECT_FLOAT_EQ(page_->itemSpacing, 180.0f);
    EXPECT_FLOAT_EQ(page_->stripCentre.x, 360.0f);
    EXPECT_FLOAT_EQ(page_->stripCentre.y, 570.0f);
    ASSERT_NE(page_->stripNode.get(), nullptr);
    EXPECT_EQ(page_->stripNode->parent(), page_.get());
    EXPECT_FLOAT_EQ(page_->getPosForIndex(3), 540.0f);
    page_->setPosForIndex(77.5f, 3);
    EXPECT_TRUE(page_->getHasSetPosForIndex(3));
    EXPECT_FLOAT_EQ(page_->getPosForIndex(3), 77.5f);
    page_->deallocTouch();
    EXPECT_FALSE(page_->getHasSetPosForIndex(3));
}

TEST_F(ScrollableStripGl, TheCurrentItemStaysInItsRangeAndTheMinimumWinsWhenTheyCross) {
    page_->setCurrentItem(25);
    EXPECT_EQ(page_->currentItem, 10);
    EXPECT_FLOAT_EQ(page_->scrollTarget.y, 570.0f + 1800.0f);
    page_->setCurrentItem(-40);
    EXPECT_EQ(page_->currentItem, -10);
    page_->minIndex = 3;
    page_->maxIndex = 1;
    page_->setCurrentItem(2);
    EXPECT_EQ(page_->currentItem, 3);
}

TEST_F(ScrollableStripGl, AReleasedDragOrSideTapPicksTheNeighbouringItem) {
    struct Case {
        engine::Point from, to;
        int frames;
        int item;
    };
    const Case cases[] = {
        {{360, 400}, {360, 520}, 6, 1},    // an upward drag: the next item
        {{360, 520}, {360, 400}, 6, -1},   // downward: the previous one
        {{360, 500}, {360, 540}, 40, 0},   // slow and short: stays
        {{100, 500}, {102, 500}, 3, -1},   // a quick tap left of the centre
        {{650, 500}, {650, 502}, 3, 1},    // right of it
        {{360, 500}, {362, 500}, 3, 0},    // on it
        {{100, 500}, {100, 500}, 20, 0},   // a tap held too long
    };
    for (const Case& c : cases) {
        page_->setCurrentItem(0);
        drag(c.from, c.to, c.frames);
        EXPECT_EQ(page_->currentItem, c.item) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    }
}

TEST_F(ScrollableStripGl, TheStripFollowsItsTargetAndSpringsBackPastItsLimits) {
    page_->scrollMax = engine::Point(1e9f, 600.0f);
    page_->scrollTarget = engine::Point(360, 800);
    page_->applyRubbering();
    EXPECT_FLOAT_EQ(page_->scrollTarget.y, 700.0f);
    page_->snapsToItems = false;
    const float before = page_->stripNode->positionY();
    page_->updateTouch();
    // A third of the way, at most 200 points a frame.
    EXPECT_GT(page_->stripNode->positionY(), before);
    EXPECT_LE(page_->stripNode->positionY() - before, 200.0f);
    EXPECT_FLOAT_EQ(page_->stripNode->positionX(), 360.0f);
}

TEST_F(ScrollableStripGl, AStillTapOnAButtonInTheStripPressesItAndADriftingOneDoesNot) {
    engine::MenuItem* button = engine::MenuItem::create();
    button->setContentSize(engine::Size(100, 100));
    page_->stripNode->addChild(button);
    page_->addAsAButton(button, page_->stripNode.get(), engine::Point(50, 50), "ABC");
    ASSERT_EQ(page_->getButtons().size(), 1u);
    // The button spans the strip's (-50, -50)..(50, 50): the window's (310, 520)..(410, 620).
    drag({360, 570}, {361, 571}, 8);
    // "ABC" presses only show the button selected.
    EXPECT_TRUE(button->isSelected());
    button->unselect();
    drag({360, 570}, {360, 610}, 8);
    EXPECT_FALSE(button->isSelected());
}

TEST_F(ScrollableStripGl, WithMomentumAFlickKeepsTheStripMovingAfterRelease) {
    page_->keepsMomentum = true;
    page_->snapsToItems = false;
    // A flick: a longer hold would count as still (a vertical strip's x never changes) and stop it.
    drag({360, 300}, {360, 500}, 4);
    const float released = page_->scrollTarget.y;
    EXPECT_GT(AbstractScrollableScene::getCamAverageSpeedY(), 0.0f);
    page_->updateTouch();
    EXPECT_GT(page_->scrollTarget.y, released);
}

TEST_F(ScrollableStripGl, OnlyMenuItemsWithAParentBecomeButtons) {
    engine::Node* plain = engine::Node::create();
    page_->addAsAButton(plain, page_->stripNode.get(), engine::Point(), "plain");
    page_->addAsAButton(engine::MenuItem::create(), nullptr, engine::Point(), "orphan");
    page_->addAsAButton(nullptr, page_->stripNode.get(), engine::Point(), "none");
    EXPECT_TRUE(page_->getButtons().empty());
}

}  // namespace
