/*
 * Steps the shared director by hand and checks what one frame does: the tick, the scene switch at
 * the draw step, the pool drain, the frame count and the status handed back. Scene calls change
 * the stack at once but leave their hooks to the next frame, so the tests compare a string log
 * before and after stepping. The fixture resets the director around its tests because it is a
 * process-wide object, and the one test without the fixture does this itself. Clocks, window
 * events and projections are fed in by hand, which keeps the results free of real time and a real
 * window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/FixedClock.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "tests/engine/core/DirectorFixture.h"

namespace {

using engine::Director;
using engine::RefPtr;
using engine::Scene;

// A scene that writes each life-cycle hook and its own destruction to a shared log, so one
// comparison shows both which hooks ran and in what order.
class LoggingScene : public Scene {
public:
    // The new scene holds one reference, which autorelease() hands to the pool. The caller must
    // pass the scene to the director before the pool drains at the end of a frame, or retain it.
    // The log and name are set first, because the hooks and the destructor use both.
    static LoggingScene* create(std::vector<std::string>* log, const std::string& name) {
        auto* scene = new LoggingScene;
        scene->log_ = log;
        scene->setName(name);
        scene->init();
        scene->autorelease();
        return scene;
    }
    // Runs when the last reference goes, which can be as late as the fixture's TearDown. The log
    // therefore has to be the fixture's member and not a local of the test.
    ~LoggingScene() override { log_->push_back("dealloc " + name()); }
    // Each hook logs before it calls the base, so this line comes ahead of whatever the base call
    // sets off.
    void onEnter() override {
        log_->push_back("enter " + name());
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        log_->push_back("finish " + name());
        Scene::onEnterTransitionDidFinish();
    }
    void onExit() override {
        log_->push_back("exit " + name());
        Scene::onExit();
    }
    void cleanup() override {
        log_->push_back("cleanup " + name());
        Scene::cleanup();
    }

private:
    // Not owned. The hooks write through it without a null check, so create() must set it before
    // the scene is used.
    std::vector<std::string>* log_ = nullptr;
};

using SceneStack = enginetest::DirectorFixture;

// Walks one stack through run, push, pop, replace and a last pop. The log is cleared before each
// change, so each expected list holds the hooks of that change alone.
TEST_F(SceneStack, PushPopAndReplaceRunTheirHooksAtTheDrawStep) {
    std::vector<std::string>& log = log_;
    EXPECT_EQ(director().sceneStackDepth(), 0u);
    director().runScene(LoggingScene::create(&log, "A"));
    EXPECT_EQ(director().sceneStackDepth(), 1u);
    EXPECT_TRUE(log.empty());  // applied in the frame
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"enter A", "finish A"}));
    EXPECT_EQ(director().runningScene()->name(), "A");

    log.clear();
    director().pushScene(LoggingScene::create(&log, "B"));
    // The depth is 2 before the frame runs: the stack changes in the call, and only the hooks wait
    // for the draw step.
    EXPECT_EQ(director().sceneStackDepth(), 2u);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"exit A", "enter B", "finish B"}));  // A stays alive

    log.clear();
    director().popScene();
    frames(1);
    // B is cleaned up before A enters again, yet it is freed last, because a reference to it is
    // held until the end of the frame.
    EXPECT_EQ(log, (std::vector<std::string>{"exit B", "cleanup B", "enter A", "finish A", "dealloc B"}));
    EXPECT_EQ(director().sceneStackDepth(), 1u);

    log.clear();
    director().replaceScene(LoggingScene::create(&log, "C"));
    // Comes while C is still waiting to run, so it also shows that a null does not cancel the
    // replace already asked for.
    director().replaceScene(nullptr);  // ignored
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"exit A", "cleanup A", "enter C", "finish C", "dealloc A"}));
    EXPECT_EQ(director().sceneStackDepth(), 1u);
    EXPECT_EQ(director().runningScene()->name(), "C");

    log.clear();
    director().popScene();  // the last one: the director ends
    // The frame that empties the stack unwinds C and reports the quit itself; no further step is
    // needed.
    EXPECT_EQ(director().stepFrame(), Director::kQuit);
    EXPECT_EQ(log, (std::vector<std::string>{"exit C", "cleanup C", "dealloc C"}));
    EXPECT_EQ(director().sceneStackDepth(), 0u);
    EXPECT_EQ(director().runningScene(), nullptr);
    EXPECT_TRUE(view_->ended());
}

TEST_F(SceneStack, AReplaceAskedForDuringTheTickAppliesInTheSameFrame) {
    std::vector<std::string>& log = log_;
    director().runScene(LoggingScene::create(&log, "A"));
    frames(1);
    RefPtr<engine::Object> trigger = RefPtr<engine::Object>::adopt(new engine::Object);
    // The callback runs inside the tick, where the running scene is still A. The replace only
    // marks the next scene, and the draw step of the same frame then carries it out.
    director().scheduler().schedule(trigger.get(), "swap", [&](float) {
        director().replaceScene(LoggingScene::create(&log, "B"));
    }, 0, 0);
    log.clear();
    const std::uint32_t before = director().totalFrames();
    frames(1);  // starts the timer
    frames(1);  // fires, then the draw step switches
    // Two frames are counted in all, one to start the timer and one to fire it, which leaves no
    // third frame in which the switch could have happened.
    EXPECT_EQ(director().totalFrames(), before + 2);
    EXPECT_EQ(log, (std::vector<std::string>{"exit A", "cleanup A", "enter B", "finish B", "dealloc A"}));
}

TEST_F(SceneStack, ARetainedSceneHandedToThePoolBeforeReplaceSurvivesUntilItRuns) {
    std::vector<std::string>& log = log_;
    director().runScene(LoggingScene::create(&log, "A"));
    frames(1);
    auto* next = LoggingScene::create(&log, "B");
    // Trace of the count: 1 from create(), 2 after this retain, 1 after the drain. The autorelease
    // below then hands that last reference to the pool, so from the next drain on only the
    // director's own references keep the scene alive.
    next->retain();
    engine::AutoreleasePool::shared().drain();
    next->autorelease();
    director().replaceScene(next);
    frames(2);
    EXPECT_EQ(director().runningScene(), next);
    EXPECT_EQ(next->retainCount(), 2u);  // the stack and the running slot
}

TEST_F(SceneStack, TheCachesArePurgedOnceAReplacedOrPoppedSceneHasGoneButNotForAPush) {
    // Purgers stay registered for the process: this one only writes to the test's log.
    static std::vector<std::string>* purgeLog = nullptr;
    // The flag keeps a repeated run of this test in one process from registering a second purger,
    // which would log every purge twice.
    static bool registered = false;
    if (!registered) {
        registered = true;
        director().addCachePurger([] {
            if (purgeLog) purgeLog->push_back("purge");
        });
    }
    std::vector<std::string>& log = log_;
    purgeLog = &log;
    director().runScene(LoggingScene::create(&log, "A"));
    frames(1);
    director().pushScene(LoggingScene::create(&log, "B"));
    frames(2);
    // A push leaves A on the stack beneath B, so its resources are still needed and no purge may
    // come, even with a second frame to show a late one.
    EXPECT_EQ(std::count(log.begin(), log.end(), "purge"), 0) << "a covered scene keeps its pictures";
    director().popScene();
    frames(1);
    director().replaceScene(LoggingScene::create(&log, "C"));
    // One frame makes the change; the others would show a purge that repeats on later frames.
    frames(3);
    // The purger outlives this test but the log does not, so the pointer must be cleared before
    // the fixture goes away.
    purgeLog = nullptr;
    // Each purge comes after the pool let the old scene go, once per change.
    std::vector<std::string> order;
    for (const std::string& line : log) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test: "dealloc B" passes, "enter B" does not.
        if (line == "purge" || line.rfind("dealloc", 0) == 0) order.push_back(line);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"dealloc B", "purge", "dealloc A", "purge"}));
}

using MainLoop = enginetest::DirectorFixture;

TEST_F(MainLoop, DrainsThePoolAtTheEndOfEachFrameAndCountsFrames) {
    // The game keeps 0xFFFFFFFF as "never", so the count is exactly 32 unsigned bits.
    static_assert(std::is_same<decltype(director().totalFrames()), std::uint32_t>::value, "unsigned 32-bit");
    runScene();
    const std::uint32_t before = director().totalFrames();
    const long alive = engine::Object::liveObjects();
    // Nothing keeps the result, so the pool holds its only reference. The live count goes up by
    // one here and falls back once the frame has drained the pool.
    engine::Node::create();
    EXPECT_EQ(engine::Object::liveObjects(), alive + 1);
    director().stepFrame();
    EXPECT_EQ(engine::Object::liveObjects(), alive);
    EXPECT_EQ(director().totalFrames(), before + 1);
    EXPECT_EQ(view_->framesBegun(), view_->framesEnded());
}

// A stopped director still reports kOk, so a caller cannot tell from the status that nothing ran;
// the frame count shows it.
TEST_F(MainLoop, WhileStoppedAFrameDoesNothing) {
    runScene();
    const std::uint32_t before = director().totalFrames();
    director().stopAnimation();
    EXPECT_EQ(director().stepFrame(), Director::kOk);
    EXPECT_EQ(director().totalFrames(), before);
    director().startAnimation();
    director().stepFrame();
    EXPECT_EQ(director().totalFrames(), before + 1);
}

// A scripted run draws one frame in N; the rest still tick, and a picture asked for after a
// skipped frame draws that frame once.
TEST_F(MainLoop, FramesLeftUndrawnStillTickAndTheLatestIsDrawnWhenAsked) {
    runScene();
    RefPtr<engine::Node> target = engine::Node::create();
    int ticks = 0;
    // The callback writes to a local through a reference, so it is unscheduled at the end of the
    // test, before that local is gone.
    director().scheduler().scheduleUpdate(target.get(), [&](float) { ++ticks; }, 0, false);
    director().setDrawEvery(3);
    const std::uint32_t first = director().totalFrames();
    const unsigned drawn = view_->framesBegun();
    frames(6);
    EXPECT_EQ(ticks, 6);
    EXPECT_EQ(director().totalFrames(), first + 6);
    unsigned expected = 0;
    // A frame is drawn when its number before the step divides by 3. With first = 1 the frames are
    // 1 to 6, and 3 and 6 are drawn, so two are expected.
    for (std::uint32_t f = first; f < first + 6; ++f) expected += f % 3 == 0 ? 1u : 0u;
    EXPECT_EQ(view_->framesBegun() - drawn, expected);
    EXPECT_EQ(director().drewLastFrame(), (first + 5) % 3 == 0);
    while (director().drewLastFrame()) director().stepFrame();
    const unsigned before = view_->framesBegun();
    // The loop above has stopped on an undrawn frame, so the first call draws it. The second finds
    // nothing left to draw, and the count rises by one, not two.
    director().drawLatestFrame();
    director().drawLatestFrame();
    EXPECT_EQ(view_->framesBegun(), before + 1u);
    EXPECT_EQ(view_->framesBegun(), view_->framesEnded());
    director().setDrawEvery(0);  // every frame again
    frames(2);
    EXPECT_EQ(view_->framesBegun(), before + 3u);
    director().scheduler().unscheduleUpdate(target.get());
}

TEST_F(MainLoop, TheFixedClockGivesZeroAfterAStartAndClampsLongGaps) {
    runScene();
    // A fixed delta would hide the clock, so it is switched off before the clock is put in.
    director().setFixedDelta(0.0f);
    auto clock = std::make_unique<engine::FixedClock>(100.0);
    // The director takes over the clock below. This plain pointer stays good only until another
    // clock is set, which TearDown does.
    engine::FixedClock* time = clock.get();
    director().setClock(std::move(clock));
    director().setAnimationInterval(1.0 / 60.0);
    director().startAnimation();
    struct Step {
        double advance;
        float dt;
    };
    // The first gap is dropped because no earlier frame exists to measure from. Gaps of 0.02 and
    // 0.19 pass unchanged, while 0.25 and 5.0 count as a single 1/60 s step, so a long stall does
    // not make the game jump.
    const Step steps[] = {{0.5, 0.0f}, {0.02, 0.02f}, {0.19, 0.19f}, {0.25, 1.0f / 60.0f}, {5.0, 1.0f / 60.0f},
                          {0.0, 0.0f}, {0.1, 0.1f}};
    for (const Step& s : steps) {
        time->advance(s.advance);
        director().stepFrame();
        EXPECT_NEAR(director().deltaTime(), s.dt, 1e-5f) << s.advance;
    }
    // The 3 seconds spent stopped must not reach the game: the first frame after a restart gives 0
    // again.
    director().stopAnimation();
    time->advance(3.0);
    director().startAnimation();
    director().stepFrame();
    EXPECT_EQ(director().deltaTime(), 0.0f);
    time->set(50.0);  // a clock going back gives 0, not a negative dt
    director().stepFrame();
    EXPECT_EQ(director().deltaTime(), 0.0f);
}

TEST_F(MainLoop, WindowEventsBecomeFrameStatuses) {
    runScene();
    struct Case {
        std::vector<engine::WindowEvent> events;
        int status;
    };
    // The later of Hidden and Shown decides, focus changes alone ask for nothing, and Closed wins
    // even with Shown after it. The cases share one director with no reset between them, so the
    // one that quits comes last.
    const Case cases[] = {
        {{}, Director::kOk},
        {{engine::WindowEvent::Hidden}, Director::kPauseRequested},
        {{engine::WindowEvent::Shown}, Director::kResumeRequested},
        {{engine::WindowEvent::Hidden, engine::WindowEvent::Shown}, Director::kResumeRequested},
        {{engine::WindowEvent::FocusLost, engine::WindowEvent::FocusGained}, Director::kOk},
        {{engine::WindowEvent::Closed, engine::WindowEvent::Shown}, Director::kQuit},
    };
    for (const Case& c : cases) {
        for (auto event : c.events) director().inputQueue().injectWindow(event);
        EXPECT_EQ(director().stepFrame(), c.status);
    }
}

TEST_F(MainLoop, EndPurgesCachesAndReportsQuit) {
    runScene();
    int purges = 0;
    director().addCachePurger([&] { ++purges; });
    director().end();
    EXPECT_EQ(director().stepFrame(), Director::kQuit);
    EXPECT_EQ(purges, 1);
    // Stepping after the end keeps giving kQuit but does not purge again, as the final total of 2
    // for two ends confirms.
    EXPECT_EQ(director().stepFrame(), Director::kQuit);
    EXPECT_TRUE(director().hasEnded());
    director().reset();
    runScene();
    director().stopAnimation();
    // A stopped frame normally does nothing and returns kOk, but an end asked for while stopped is
    // still carried out in the next step.
    director().end();  // also while stopped
    EXPECT_EQ(director().stepFrame(), Director::kQuit);
    EXPECT_EQ(director().runningScene(), nullptr);
    EXPECT_EQ(purges, 2);
    director().reset();
    EXPECT_FALSE(director().hasEnded());
}

using Window = enginetest::DirectorFixture;

TEST_F(Window, SizesInPointsFollowTheContentScaleFactor) {
    EXPECT_EQ(director().winSize(), engine::Size(720, 1280));
    director().setContentScaleFactor(2.0f);
    EXPECT_EQ(director().winSize(), engine::Size(360, 640));
    EXPECT_EQ(director().winSizeInPixels(), engine::Size(720, 1280));
    director().setContentScaleFactor(0.0f);  // ignored
    EXPECT_EQ(director().contentScaleFactor(), 2.0f);
    // The y axis is flipped within the height in points, not pixels: 640 − 40 = 600. The reverse
    // call uses the same sum.
    EXPECT_EQ(director().viewToGL(engine::Point(10, 40)), engine::Point(10, 600));
    EXPECT_EQ(director().glToView(engine::Point(10, 600)), engine::Point(10, 40));
}

TEST_F(Window, BothProjectionsMapFlatContentToTheSamePlace) {
    director().setProjection(Director::Projection::TwoD);
    const engine::Mat4 flat = director().projectionMatrix();
    director().setProjection(Director::Projection::ThreeD);
    const engine::Mat4 deep = director().projectionMatrix();
    // These points have no depth. The perspective view is placed so that this flat plane lands
    // where the flat projection puts it, at the corner, the middle and off centre alike.
    for (const engine::Point& p : {engine::Point(0, 0), engine::Point(360, 640), engine::Point(700, 20)}) {
        const engine::Point a = flat.transformPoint(p);
        const engine::Point b = deep.transformPoint(p);
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
    }
    EXPECT_EQ(view_->viewport().width, 720);
    director().setDepthTest(true);
    EXPECT_TRUE(view_->depthTest());
    // Goes back to TwoD from ThreeD as well as turning the depth test off, so a caller that wants
    // another projection must set it again afterwards.
    director().restoreGLDefaults();
    EXPECT_FALSE(view_->depthTest());
    EXPECT_EQ(director().projection(), Director::Projection::TwoD);
    int customCalls = 0;
    director().setCustomProjection([&] { ++customCalls; });
    director().setProjection(Director::Projection::Custom);
    EXPECT_EQ(customCalls, 1);
    // The callback refers to a local counter, so it is taken out before the test returns.
    director().setCustomProjection(nullptr);
}

// Has no fixture, so it clears the shared director before and after. With no view a frame still
// ticks, enters the scene and counts, but the window size is empty.
TEST(DirectorWithoutView, StepsFramesWithoutAWindow) {
    Director& director = Director::shared();
    director.reset();
    director.setGLView(nullptr);
    director.setFixedDelta(1.0f / 60.0f);
    director.runScene(Scene::create());
    const std::uint32_t before = director.totalFrames();
    EXPECT_EQ(director.stepFrame(), Director::kOk);
    EXPECT_EQ(director.totalFrames(), before + 1);
    EXPECT_TRUE(director.runningScene()->isRunning());
    EXPECT_EQ(director.winSize(), engine::Size());
    director.reset();
    director.setFixedDelta(0.0f);
}

}  // namespace
