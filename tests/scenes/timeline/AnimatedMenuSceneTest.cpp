/*
 * Drives a clip tick by tick over a timeline read from a temporary archive, and checks which
 * frames it shows, which it passes over and how it loops or ends. The step per tick is
 * tickDuration over frameDuration: with a tick of 1/60 second, a frameDuration of 1/120 moves two
 * frames. A test loads the clip, sets its timing, picks a start position and then calls
 * onEnterFrame once per tick.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "scenes/timeline/AnimatedMenuScene.h"
#include "tests/scenes/timeline/LayoutTestSupport.h"

using layouttest::layout;
using layouttest::object;
using layouttest::still;

namespace {

class CountingClip : public AnimatedMenuScene {
public:
    // The clip comes back autoreleased, so a caller that needs it past the next drain must retain
    // it, as load() does with its RefPtr.
    static CountingClip* create() {
        auto* clip = new CountingClip;
        clip->init();
        clip->frameDuration = 1.0f / 60.0f;
        clip->autorelease();
        return clip;
    }
    void onAnimationComplete() override { ++completions; }
    int mark(int value) {
        ++marks;
        return value;
    }
    int completions = 0;
    int marks = 0;
};

class AnimatedMenuSceneTest : public ::testing::Test {
protected:
    engine::RefPtr<CountingClip> load(int frames) {
        engine::RefPtr<CountingClip> clip(CountingClip::create());
        // still(frames) writes one piece per frame, which sets the length of the clip's timeline.
        clip->useZippedMenu(folder_.write("clip.zip", {{"layout.json", layout({object("sprite", "clip_mc", still(frames))})}}));
        return clip;
    }
    void TearDown() override { engine::AutoreleasePool::shared().drain(); }
    layouttest::ArchiveFolder folder_;
};

TEST_F(AnimatedMenuSceneTest, RealTimeShowsOneFrameATickAndSkipsNone) {
    auto clip = load(10);
    clip->gotoAndPlay(1);
    for (int expected = 2; expected <= 6; ++expected) {
        clip->onEnterFrame();
        EXPECT_EQ(clip->currentFrame(), expected);
        EXPECT_TRUE(clip->getSkippedFrames().empty());
    }
}

TEST_F(AnimatedMenuSceneTest, TwoFramesATickListTheFrameInBetween) {
    auto clip = load(20);
    clip->frameDuration = 1.0f / 120.0f;
    clip->gotoAndPlay(1);
    for (int expected : {3, 5, 7}) {
        clip->onEnterFrame();
        EXPECT_EQ(clip->currentFrame(), expected);
        // Going from 1 to 3 passes over frame 2, and the list holds the last tick's frames only.
        EXPECT_EQ(clip->getSkippedFrames(), std::vector<int>{expected - 1});
    }
}

TEST_F(AnimatedMenuSceneTest, ANewClipStartsFromPositionZero) {
    auto clip = load(20);
    clip->frameDuration = 1.0f / 120.0f;
    std::vector<int> shown;
    for (int i = 0; i < 3; ++i) {
        // Without a gotoAndPlay the position is 0, not 1, so the first two-frame step lands on 2.
        clip->onEnterFrame();
        shown.push_back(clip->currentFrame());
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 4, 6}));
}

TEST_F(AnimatedMenuSceneTest, ASlowClipRunsAFramesScriptOnce) {
    auto clip = load(20);
    // A tick now moves about 0.42 frame, so frame 5 stays current for more than one tick, yet its
    // script must run once. Twenty ticks lead from 1 to about 9.3.
    clip->frameDuration = 0.04f;
    clip->addFrameScript(5, clip.get(), &CountingClip::mark, 0, false);
    clip->gotoAndPlay(1);
    for (int i = 0; i < 20; ++i) clip->onEnterFrame();
    EXPECT_EQ(clip->marks, 1);
    EXPECT_GT(clip->currentFrame(), 5);
}

TEST_F(AnimatedMenuSceneTest, ALoopingClipWrapsPastItsEnd) {
    auto clip = load(10);
    clip->frameDuration = 1.0f / 120.0f;
    clip->looping = true;
    // 9 + 2 = 11 is one past the end of 10 frames, so frame 10 is listed as skipped and frame 1 is
    // shown. Wrapping does not count as completion.
    clip->gotoAndPlayFloat(9);
    clip->onEnterFrame();
    EXPECT_EQ(clip->getSkippedFrames(), std::vector<int>{10});
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_EQ(clip->completions, 0);
}

TEST_F(AnimatedMenuSceneTest, AClipWithoutLoopingEndsOnItsLastFrame) {
    auto clip = load(10);
    clip->frameDuration = 1.0f / 120.0f;
    // 9.5 + 2 = 11.5 overshoots, so the clip holds frame 10, completes once and stops.
    clip->gotoAndPlayFloat(9.5f);
    clip->onEnterFrame();
    EXPECT_EQ(clip->currentFrame(), 10);
    EXPECT_EQ(clip->completions, 1);
    EXPECT_FALSE(clip->isPlaying());
}

TEST_F(AnimatedMenuSceneTest, ALoopCountOfOneWrapsOnceAndCompletes) {
    auto clip = load(4);
    clip->loopCount = 1;
    clip->gotoAndPlay(1);
    // Three ticks reach frame 4, which is not yet completion; the fourth uses up the single loop,
    // wraps to 1 and stops there.
    for (int i = 0; i < 3; ++i) clip->onEnterFrame();
    EXPECT_EQ(clip->completions, 0);
    clip->onEnterFrame();
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_EQ(clip->completions, 1);
    EXPECT_FALSE(clip->isPlaying());
}

TEST_F(AnimatedMenuSceneTest, PositionsOutsideTheTimelineAreClampedForShowingOnly) {
    auto clip = load(10);
    // Only the shown frame is limited to 10; the stored position stays at 25.5.
    clip->gotoAndPlayFloat(25.5f);
    EXPECT_EQ(clip->currentFrame(), 10);
    EXPECT_FLOAT_EQ(clip->getCurrentFrameFloat(), 25.5f);
    clip->gotoAndPlay(4);
    EXPECT_FLOAT_EQ(clip->getCurrentFrameFloat(), 4);
}

TEST(AnimatedMenuSceneCreate, ANewClipRunsInRealTime) {
    engine::RefPtr<AnimatedMenuScene> clip(AnimatedMenuScene::create());
    EXPECT_FLOAT_EQ(clip->frameDuration, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(clip->tickDuration, 1.0f / 60.0f);
    EXPECT_FALSE(clip->looping);
    engine::AutoreleasePool::shared().drain();
}

}  // namespace
