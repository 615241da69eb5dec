/*
 * Checks the development probe's two services: finding a visible object's rectangle by name, and
 * shifting or replacing the game's clock. Rectangles are looked up in a real scene and come back
 * in window points measured from the top, while nodes are placed from the bottom. Clock settings
 * reach the game through NumberUtil and are applied again as frames run, so the tests step frames
 * between setting and reading.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "engine/base/String.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "foundation/DebugManager.h"
#include "foundation/NumberUtil.h"
#include "shell/DevelopmentProbe.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

// Puts a holder at (100, 200) with scale 2 into the scene, so that rectangles have to pass through
// a parent's transform.
class DevelopmentProbeGl : public gltest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Skipping here also skips the test body, so holder_ is never used while null. TearDown
        // still runs.
        if (!DebugManager::DEBUG_ENABLED) GTEST_SKIP() << "release builds answer nothing";
        holder_ = engine::Node::create();
        holder_->setPosition(100, 200);
        holder_->setScale(2.0f);
        scene()->addChild(holder_);
    }
    void TearDown() override {
        // The probe's settings are static: -1 switches the fixed clock off and an offset of 0
        // returns to the real time.
        DevelopmentProbe::setFixedClock(-1);
        DevelopmentProbe::setClockOffset(0);
        SceneFixture::TearDown();
    }
    // Anchoring at (0, 0) makes the position the node's lower left corner, which keeps the
    // expected rectangles simple sums. The parent keeps the node alive; the returned pointer is
    // only borrowed.
    engine::Node* add(engine::Node* parent, const char* name, float x, float y, float w, float h) {
        engine::Node* node = engine::Node::create();
        node->setName(name);
        node->setAnchorPoint(engine::Point(0, 0));
        node->setPosition(x, y);
        node->setContentSize(engine::Size(w, h));
        parent->addChild(node);
        return node;
    }
    engine::Node* holder_ = nullptr;
};

TEST_F(DevelopmentProbeGl, AnObjectsRectangleIsInWindowPointsFromTheTopLeft) {
    add(holder_, "btn_ok", 10, 20, 40, 20);
    frames(1);
    engine::Rect rect;
    ASSERT_TRUE(DevelopmentProbe::objectRect("btn_ok", rect));
    // Scaled by 2 about the holder's origin at (100, 200): x 120, GL y 240 to 280.
    EXPECT_FLOAT_EQ(rect.origin.x, 120.0f);
    // The top edge counts, not the bottom one: 1280 points of window height less 280 gives 1000.
    EXPECT_FLOAT_EQ(rect.origin.y, 1280.0f - 280.0f);
    EXPECT_FLOAT_EQ(rect.size.width, 80.0f);
    EXPECT_FLOAT_EQ(rect.size.height, 40.0f);
}

TEST_F(DevelopmentProbeGl, HiddenObjectsAndMissingNamesAreNotFoundAndLabelNamesAre) {
    engine::Node* hidden = add(holder_, "btn_hidden", 0, 0, 10, 10);
    hidden->setVisible(false);
    // This node is visible itself, but its parent is not, and that is enough to hide it from the
    // lookup.
    engine::Node* inHidden = add(hidden, "inside", 0, 0, 5, 5);
    (void)inHidden;
    engine::Node* label = add(scene(), "", 30, 40, 50, 60);
    // The node's own name is empty; the lookup finds it by the string kept as its user object.
    label->setUserObject(engine::String::create("lbl_title"));
    frames(1);
    engine::Rect rect;
    EXPECT_FALSE(DevelopmentProbe::objectRect("btn_hidden", rect));
    EXPECT_FALSE(DevelopmentProbe::objectRect("inside", rect));
    EXPECT_FALSE(DevelopmentProbe::objectRect("no_such_object", rect));
    EXPECT_FALSE(DevelopmentProbe::objectRect("", rect));
    ASSERT_TRUE(DevelopmentProbe::objectRect("lbl_title", rect));
    EXPECT_FLOAT_EQ(rect.origin.x, 30.0f);
    EXPECT_FLOAT_EQ(rect.origin.y, 1280.0f - 100.0f);
}

TEST_F(DevelopmentProbeGl, TheClockRunsAheadByTheOffsetFromTheRealClockAtEveryFrame) {
    DevelopmentProbe::setClockOffset(7200);
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    // The two clocks are read a moment apart, so a second may tick over between them; hence the
    // tolerance of 2.
    EXPECT_NEAR(static_cast<double>(NumberUtil::getCurrentTime()), static_cast<double>(now + 7200), 2.0);
    // Each frame sets it anew from the real clock.
    NumberUtil::setFixedTime(5);
    frames(1);
    EXPECT_NEAR(static_cast<double>(NumberUtil::getCurrentTime()), static_cast<double>(std::time(nullptr) + 7200), 2.0);
    DevelopmentProbe::setClockOffset(0);
    EXPECT_NEAR(static_cast<double>(NumberUtil::getCurrentTime()), static_cast<double>(std::time(nullptr)), 2.0);
    EXPECT_EQ(DevelopmentProbe::clockOffset(), 0);
}

// A replayed run's clock: its start date, then each frame's time and nothing of the real clock.
TEST_F(DevelopmentProbeGl, TheFixedClockMovesByTheFramesTimeAloneFromItsStartDate) {
    engine::Director::shared().setFixedDelta(1.0f / 60.0f);
    const std::int64_t start = 1767261600;  // 2026-01-01 10:00:00 UTC
    // Starting half a second in puts the first change of second after 500 ms, which is 30 frames
    // of 1/60 s.
    DevelopmentProbe::setFixedClock(start * 1000 + 500);
    EXPECT_EQ(NumberUtil::getCurrentTime(), start);
    EXPECT_EQ(DevelopmentProbe::fixedClockMillis(), start * 1000 + 500);
    // 500 + 483 = 983 ms, still within the first second. Two more frames make 1016 ms and the
    // second changes.
    frames(29);  // 483 ms
    EXPECT_EQ(NumberUtil::getCurrentTime(), start);
    frames(2);  // 516 ms
    EXPECT_EQ(NumberUtil::getCurrentTime(), start + 1);
    frames(60);
    EXPECT_EQ(NumberUtil::getCurrentTime(), start + 2);
    // 91 frames are 1516.67 ms, cut to 1516. The fractions add up over the frames: 91 frames of 16
    // whole milliseconds would give only 1456.
    EXPECT_EQ(DevelopmentProbe::fixedClockMillis(), start * 1000 + 500 + 1516);

    // The offset moves it further, and still not by the real clock.
    DevelopmentProbe::setClockOffset(7200);
    // The offset applies at once, without waiting for a frame.
    EXPECT_EQ(NumberUtil::getCurrentTime(), start + 2 + 7200);
    frames(60);
    // 151 frames are 2516 ms, and with the initial 500 that makes 3016, hence three seconds.
    EXPECT_EQ(NumberUtil::getCurrentTime(), start + 3 + 7200);

    DevelopmentProbe::setFixedClock(-1);
    DevelopmentProbe::setClockOffset(0);
    EXPECT_EQ(DevelopmentProbe::fixedClockMillis(), -1);
    EXPECT_NEAR(static_cast<double>(NumberUtil::getCurrentTime()), static_cast<double>(std::time(nullptr)), 2.0);
}

}  // namespace
