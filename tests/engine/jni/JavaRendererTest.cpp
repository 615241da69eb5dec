/*
 * Calls JavaRenderer directly from C++, with no Java VM needed, and checks how its calls reach the
 * shared Director, the application and the input queue. Work, keys and touches from other threads
 * wait until frame() runs them under the game lock. JavaRenderer and the Director are
 * process-wide, so the fixture puts the state the tests touch back after each one.
 */
#include "engine/jni/JavaRenderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/base/Object.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"

namespace {

using engine::Director;
using engine::JavaRenderer;

class RendererNatives : public ::testing::Test {
protected:
    // The init handler is dropped first because a test's handler holds references to its local
    // variables, which are gone by now. The rest returns the shared director to rest: no queued
    // input, no fixed step, no animation.
    void TearDown() override {
        JavaRenderer::setInitHandler(nullptr);
        Director::shared().inputQueue().clear();
        Director::shared().setFixedDelta(0);
        Director::shared().stopAnimation();
        Director::shared().reset();
    }
};

TEST_F(RendererNatives, InitRunsTheGamesHandlerWithTheSurfaceSize) {
    JavaRenderer::init(720, 1280);  // without a handler: logged, nothing else
    int width = 0, height = 0;
    JavaRenderer::setInitHandler([&](int w, int h) { width = w, height = h; });
    JavaRenderer::init(1080, 2220);
    EXPECT_EQ(width, 1080);
    EXPECT_EQ(height, 2220);
}

TEST_F(RendererNatives, AFrameHoldsTheGameLockAndNamesTheRendererThread) {
    // Whichever thread calls frame() becomes the renderer thread, and earlier tests have done so.
    // While none is known, every thread is told that it is the one.
    JavaRenderer::forgetRendererThreadForTesting();
    std::atomic<int> otherThreadSaysRenderer{-1};
    std::thread([&] { otherThreadSaysRenderer = JavaRenderer::isRendererThread() ? 1 : 0; }).join();
    EXPECT_EQ(otherThreadSaysRenderer.load(), 1);  // no renderer thread known yet

    std::atomic<int> lockedDuringFrame{-1};
    JavaRenderer::post([&] {
        // The lock is tried from a second thread because the thread that holds it cannot tell: a
        // recursive lock would simply let it in. The join keeps the frame waiting until the answer
        // is there.
        std::thread([&] {
            const bool got = JavaRenderer::gameLock().try_lock();
            if (got) JavaRenderer::gameLock().unlock();
            lockedDuringFrame = got ? 0 : 1;
        }).join();
    });
    JavaRenderer::frame();
    EXPECT_EQ(lockedDuringFrame.load(), 1);
    EXPECT_TRUE(JavaRenderer::isRendererThread());
    std::thread([&] { otherThreadSaysRenderer = JavaRenderer::isRendererThread() ? 1 : 0; }).join();
    EXPECT_EQ(otherThreadSaysRenderer.load(), 0);
    // Between frames another thread may take it.
    std::thread([&] {
        const bool got = JavaRenderer::gameLock().try_lock();
        if (got) JavaRenderer::gameLock().unlock();
        lockedDuringFrame = got ? 0 : 1;
    }).join();
    EXPECT_EQ(lockedDuringFrame.load(), 0);
    // Leaves no renderer thread behind for the tests that follow.
    JavaRenderer::forgetRendererThreadForTesting();
}

TEST_F(RendererNatives, EachFrameCallStepsTheDirectorOnce) {
    // Only the differences are checked below, since both counters carry on from earlier tests in
    // the process.
    Director::shared().startAnimation();
    auto before = Director::shared().totalFrames();
    auto calls = JavaRenderer::frameCount();
    EXPECT_EQ(JavaRenderer::frame(), JavaRenderer::kFrameOk);
    EXPECT_EQ(JavaRenderer::frame(), JavaRenderer::kFrameOk);
    EXPECT_EQ(Director::shared().totalFrames(), before + 2);
    EXPECT_EQ(JavaRenderer::frameCount(), calls + 2);
}

TEST_F(RendererNatives, PostedWorkRunsAtTheStartOfTheNextFrame) {
    std::vector<std::string> order;
    JavaRenderer::post([&] {
        order.push_back("first");
        // Work posted by running work waits for the next frame, so a task that posts itself again
        // cannot keep one frame busy for ever.
        JavaRenderer::post([&] { order.push_back("posted while running"); });
    });
    JavaRenderer::post([&] { order.push_back("second"); });
    EXPECT_TRUE(order.empty());
    JavaRenderer::frame();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    JavaRenderer::frame();
    EXPECT_EQ(order.back(), "posted while running");
}

TEST_F(RendererNatives, KeysAndTouchesWaitForTheNextFrame) {
    JavaRenderer::key(4, true);
    JavaRenderer::touch(0, 0, 10.0f, 20.0f);
    JavaRenderer::touch(0, 9, 10.0f, 20.0f);  // not a phase: ignored
    // drain() empties the queue as well as returning it; the two events are the key and the first
    // touch. The later key is there to show that frame() empties it too.
    EXPECT_EQ(Director::shared().inputQueue().drain().size(), 2u);
    JavaRenderer::key(4, false);
    EXPECT_FALSE(Director::shared().inputQueue().empty());
    JavaRenderer::frame();
    EXPECT_TRUE(Director::shared().inputQueue().empty());
}

TEST_F(RendererNatives, PauseTellsTheApplicationAndPostsTheBackgroundNotification) {
    // Constructing the object is enough for pause() to find it; nothing here hands it over.
    struct Game : engine::Application {
        int backgrounds = 0;
        void onEnteredBackground() override { ++backgrounds; }
    } game;
    auto listener = engine::RefPtr<engine::Object>(new engine::Object());
    // The RefPtr took a reference of its own, so the one from new is given back and the RefPtr is
    // the only owner.
    listener->release();
    int heard = 0;
    engine::NotificationCenter::shared().addObserver(
        listener.get(), std::function<void(engine::Object*)>([&](engine::Object*) { ++heard; }),
        engine::Application::kComeToBackground);
    JavaRenderer::pause();
    EXPECT_EQ(game.backgrounds, 1);
    EXPECT_EQ(heard, 1);
    JavaRenderer::resume();
    // The callback refers to the local counter, so it is taken out of the shared centre before the
    // test returns.
    engine::NotificationCenter::shared().removeAllObservers(listener.get());
}

TEST_F(RendererNatives, AFixedStepReachesTheDirector) {
    JavaRenderer::setFixedDelta(1.0 / 60.0);
    EXPECT_FLOAT_EQ(Director::shared().fixedDelta(), 1.0f / 60.0f);
    JavaRenderer::setFixedDelta(0);
    EXPECT_FLOAT_EQ(Director::shared().fixedDelta(), 0.0f);
}

TEST_F(RendererNatives, NoScreenshotWithoutAView) {
    EXPECT_FALSE(JavaRenderer::screenshot(::testing::TempDir() + "never.png"));
}

TEST_F(RendererNatives, OptionsAreKeptByName) {
    JavaRenderer::setOption("headless", "1");
    EXPECT_EQ(JavaRenderer::option("headless"), "1");
    // An option that was never set reads as an empty text, not as an error.
    EXPECT_EQ(JavaRenderer::option("nothing"), "");
}

}  // namespace
