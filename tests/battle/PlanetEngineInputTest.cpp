/*
 * Drives the battle page's touch and back-key handlers directly, with no scene running and the
 * frame number set by hand. The fixture builds a fresh page for each test and resets the page's
 * static flags before and after it, since those outlive a page. Taps pass through a helper that
 * sets the frame first, because the page stamps a touch with the current frame. The tests then
 * read the queue, the rapid-touch answer and the static block flags.
 */
#include <gtest/gtest.h>

#include <vector>

#include "battle/PlanetEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchSet.h"
#include "scenes/timeline/QuillanMenuScene.h"

namespace {

// A battle page whose clock, queue and transition the test reads and sets.
class InputBattle : public PlanetEngine {
public:
    void setFrame(int frame) { frameCount_ = frame; }
    const std::vector<engine::Point>& queued() const { return touchBuffer_; }
    void setTransition(QuillanMenuScene* clip) { transitionClip_ = clip; }
};

class PlanetEngineInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlanetEngine::resetStaticsForTesting();
        // adopt() takes over the reference that new created, so page_ is the owner and reset() in
        // TearDown gives it up.
        page_ = engine::RefPtr<InputBattle>::adopt(new InputBattle);
    }
    void TearDown() override {
        // The page goes first, while the touches, clips and popups a test left in the autorelease
        // pool still exist; the pool is drained last.
        page_.reset();
        PlanetEngine::resetStaticsForTesting();
        engine::AutoreleasePool::shared().drain();
    }
    // A touch set of fingers at window points (y from the bottom).
    static engine::TouchSet* touchesAt(std::initializer_list<engine::Point> points) {
        engine::TouchSet* set = engine::TouchSet::create();
        int id = 0;
        for (const engine::Point& p : points) {
            engine::Touch* touch = engine::Touch::create(id++);
            // The touch takes y from the top of a window 1000 high, so y is flipped here and the
            // engine flips it back: 20 goes in as 980 and is read as 20.
            touch->moveTo(engine::Point(p.x, 1000.0f - p.y), 1000.0f);
            set->add(touch);
        }
        return set;
    }
    void tap(int frame, float x, float y) {
        page_->setFrame(frame);
        page_->onTouchesBegan(touchesAt({engine::Point(x, y)}));
    }
    engine::RefPtr<InputBattle> page_;
};

TEST_F(PlanetEngineInputTest, TwelveTapsInOneFrameQueueTenAndTheLastTapStillCounts) {
    // Nothing empties the queue between taps, so the taps at x = 100 and 110 find it full and are
    // dropped, while the first ten keep their order.
    for (int i = 0; i < 12; ++i) tap(100 + i, 10.0f * static_cast<float>(i), 20.0f);
    ASSERT_EQ(page_->queued().size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(page_->queued()[i].x, 10.0f * static_cast<float>(i)) << i;
    EXPECT_FLOAT_EQ(page_->queued()[0].y, 20.0f) << "the engine's GL location";
    page_->setFrame(111);
    EXPECT_EQ(page_->getFramesBetweenTouch(), 0) << "the twelfth tap is the last touch";
    EXPECT_EQ(PlanetEngine::TAP_BLOCK_CHECK_FRAME, 111 + 112);
    EXPECT_TRUE(PlanetEngine::IAM_TAP_BLOCKED);
}

TEST_F(PlanetEngineInputTest, ATwoFingerTouchQueuesOnePointAndAnEmptyCallOnlyRecordsTheTime) {
    page_->setFrame(7);
    page_->onTouchesBegan(touchesAt({engine::Point(5, 5), engine::Point(50, 50)}));
    page_->setFrame(10);
    page_->onTouchesBegan(nullptr);
    EXPECT_EQ(page_->queued().size(), 1u);
    // Had the null call not recorded its time, this would be 10 - 7 = 3.
    EXPECT_EQ(page_->getFramesBetweenTouch(), 0);
}

TEST_F(PlanetEngineInputTest, ADragHoldsMessagesBackButQueuesNothingAndIsNoTouch) {
    tap(10, 5, 5);
    // Cleared by hand, as the tap has already set it; only the drag can set it again.
    PlanetEngine::IAM_TAP_BLOCKED = false;
    page_->setFrame(200);
    page_->onTouchesMoved(touchesAt({engine::Point(9, 9)}));
    EXPECT_TRUE(PlanetEngine::IAM_TAP_BLOCKED);
    EXPECT_EQ(PlanetEngine::TAP_BLOCK_CHECK_FRAME, 312);
    EXPECT_EQ(page_->queued().size(), 1u);
    // The last touch is still the tap at frame 10, 190 frames back. A drag that counted as a touch
    // would make the gap 0, which is rapid.
    EXPECT_FALSE(page_->isRapidTouch());
}

TEST_F(PlanetEngineInputTest, ATouchSeventeenFramesLaterIsRapidEighteenIsNot) {
    struct Case {
        int gap;
        bool rapid;
    };
    for (const Case& c : {Case{0, true}, Case{17, true}, Case{18, false}, Case{400, false}}) {
        // Each case taps at frame 50 again, so its gap is measured from there: frame 67 is rapid,
        // frame 68 is not.
        tap(50, 1, 1);
        page_->setFrame(50 + c.gap);
        EXPECT_EQ(page_->isRapidTouch(), c.rapid) << c.gap;
    }
    page_->setFrame(300);
    page_->fakeTouch();
    // The four taps above leave the queue below its limit of ten, so a point wrongly added by
    // fakeTouch() would show in the size.
    const std::size_t queued = page_->queued().size();
    page_->setFrame(310);
    EXPECT_TRUE(page_->isRapidTouch()) << "a tutorial step counts as a touch";
    EXPECT_EQ(page_->queued().size(), queued) << "without queuing a point";
}

// A popup that records its back key.
class BackPopup : public engine::Layer {
public:
    static BackPopup* make() {
        auto* popup = new BackPopup;
        popup->init();
        popup->autorelease();
        return popup;
    }
    void keyBackClicked() override { ++backs; }
    int backs = 0;
};

// A transition clip that records the touch-block state its update saw.
class SkippableClip : public QuillanMenuScene {
public:
    static SkippableClip* make() {
        auto* clip = new SkippableClip;
        clip->init();
        clip->autorelease();
        return clip;
    }
    // The base update is not called, so the timeline stays put; the vector gains one entry per
    // update, and its size tells how often the clip was ticked.
    void update(float) override { sawTouchBlock.push_back(PlanetEngine::TOUCH_BLOCK_IS_SELECTED); }
    std::vector<bool> sawTouchBlock;
};

TEST_F(PlanetEngineInputTest, BackKeyGoesToThePopupFirstThenSkipsTheTransition) {
    page_->setOverlayNode(engine::Node::create());
    page_->keyBackClicked();  // nothing open and no HUD: nothing happens

    SkippableClip* clip = SkippableClip::make();
    page_->setTransition(clip);
    // No frame is stepped here, so the one recorded update must come from within keyBackClicked()
    // itself, between setting the touch block and releasing it.
    page_->keyBackClicked();
    ASSERT_EQ(clip->sawTouchBlock.size(), 1u);
    EXPECT_TRUE(clip->sawTouchBlock[0]) << "the clip sees a press of the touch block";
    EXPECT_FALSE(PlanetEngine::TOUCH_BLOCK_IS_SELECTED) << "released at once";

    BackPopup* popup = BackPopup::make();
    page_->displayPopup(popup);
    page_->keyBackClicked();
    EXPECT_EQ(popup->backs, 1);
    EXPECT_EQ(clip->sawTouchBlock.size(), 1u) << "the popup took it";
    page_->setTransition(nullptr);
}

}  // namespace
