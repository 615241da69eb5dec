/*
 * Checks how notifications reach their observers, how the application turns platform events into
 * hooks and posts, and how the matrix stack nests. The notification tests use a center of their
 * own, while the application tests touch the shared center and director and undo their changes
 * before they end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/String.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessView.h"
#include "engine/core/MatrixStack.h"
#include "engine/core/NotificationCenter.h"

namespace {

using engine::NotificationCenter;
using engine::Object;
using engine::RefPtr;

// Counts its calls and remembers the last object passed. The pointer is not retained, so it is
// good only while the sender lives.
class Listener : public Object {
public:
    void heard(Object* object) {
        ++count;
        last = object;
    }
    int count = 0;
    Object* last = nullptr;
};

TEST(Notifications, ReachObserversByNameAndFilter) {
    NotificationCenter center;
    RefPtr<Listener> any = RefPtr<Listener>::adopt(new Listener);
    RefPtr<Listener> filtered = RefPtr<Listener>::adopt(new Listener);
    RefPtr<Object> sender = RefPtr<Object>::adopt(new Object);
    center.addObserver(any.get(), &Listener::heard, "event_come_to_background");
    center.addObserver(any.get(), &Listener::heard, "event_come_to_background");  // ignored
    center.addObserver(filtered.get(), &Listener::heard, "event_come_to_background", sender.get());
    // Sent without an object, so the observer filtered on the sender stays silent. The next post
    // names the sender and reaches both, giving counts of 2 and 1.
    center.post("event_come_to_background");
    center.post("event_come_to_background", sender.get());
    center.post("other");
    EXPECT_EQ(any->count, 2);
    EXPECT_EQ(any->last, sender.get());
    EXPECT_EQ(filtered->count, 1);
    // Returns 1, not 2, because the repeated registration above was dropped.
    EXPECT_EQ(center.removeAllObservers(any.get()), 1u);
    // Removing by name alone also takes out an observer that was added with a sender filter.
    center.removeObserver(filtered.get(), "event_come_to_background");
    EXPECT_EQ(center.observerCount(), 0u);
}

TEST(Notifications, RemovalDuringAPostIsSafe) {
    NotificationCenter center;
    RefPtr<Object> a = RefPtr<Object>::adopt(new Object);
    RefPtr<Object> b = RefPtr<Object>::adopt(new Object);
    std::vector<std::string> heard;
    // The callback removes its own entry and then goes on using its captures, so the center must
    // keep the function alive until it returns. It also removes b, which has not been reached yet,
    // and b must not be called.
    center.addObserver(a.get(), [&](Object*) {
        heard.push_back("a");
        center.removeAllObservers(a.get());
        center.removeObserver(b.get(), "n");
        // Added in the middle of a post, so it waits for the next one.
        center.addObserver(a.get(), [&](Object*) { heard.push_back("late"); }, "n");
    }, "n");
    center.addObserver(b.get(), [&](Object*) { heard.push_back("b"); }, "n");
    center.post("n");
    EXPECT_EQ(heard, std::vector<std::string>{"a"});
    center.post("n");
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "late"}));
}

class TestApplication : public engine::Application {
public:
    bool onLaunchFinished() override {
        ++launches;
        return true;
    }
    void onEnteredBackground() override { log.push_back("background"); }
    void onWillEnterForeground() override { log.push_back("foreground"); }
    int launches = 0;
    std::vector<std::string> log;
};

TEST(ApplicationObject, PauseRunsTheHandlerThenPostsAndResumeNeedsTheView) {
    TestApplication app;
    RefPtr<Object> observer = RefPtr<Object>::adopt(new Object);
    // The callback refers to the local app but sits in the shared center, so it is removed below
    // before the app goes out of scope.
    NotificationCenter::shared().addObserver(observer.get(), [&app](Object*) { app.log.push_back("posted"); },
                                             "event_come_to_background");
    app.enterBackground();
    engine::Director::shared().setGLView(nullptr);
    // With no view there is nothing to come back to, and the hook is not called; the single
    // "foreground" in the log is from the second call.
    app.enterForeground();
    engine::Director::shared().setGLView(engine::HeadlessView::create(10, 10));
    app.enterForeground();
    engine::Director::shared().setGLView(nullptr);
    NotificationCenter::shared().removeAllObservers(observer.get());
    EXPECT_EQ(app.log, (std::vector<std::string>{"background", "posted", "foreground"}));
}

TEST(ApplicationObject, LaunchesOnceAndIsTheInstanceWhileAlive) {
    EXPECT_EQ(engine::Application::platformKind(), engine::Application::kAndroid);
    {
        TestApplication app;
        EXPECT_EQ(engine::Application::instance(), &app);
        EXPECT_EQ(app.run(), 0);
        // A second run() also returns 0 but does not launch again.
        EXPECT_EQ(app.run(), 0);
        EXPECT_EQ(app.launches, 1);
        EXPECT_EQ(app.deviceLanguage(), "en");
        engine::Application::setDeviceLanguageProvider([] { return std::string("de"); });
        EXPECT_EQ(app.deviceLanguage(), "de");
        engine::Application::setDeviceLanguageProvider(nullptr);
        engine::Application::setPlatformKind(engine::Application::kIPad);
        // Compares with the bare number, so renumbering the platform kinds fails here.
        EXPECT_EQ(engine::Application::platformKind(), 5);
        engine::Application::setPlatformKind(engine::Application::kAndroid);
    }
    EXPECT_EQ(engine::Application::instance(), nullptr);
}

TEST(MatrixStacks, PushPopAndNeverEmpty) {
    engine::MatrixStack stack;
    stack.translate(5, 0, 0);
    stack.push();
    stack.scale(2, 2, 1);
    // The newest step acts on the point first: scaled to (2, 2), then moved by 5 to (7, 2). The
    // other order would give (12, 2).
    EXPECT_EQ(stack.top().transformPoint(engine::Point(1, 1)), engine::Point(7, 2));
    stack.pop();
    EXPECT_EQ(stack.top().transformPoint(engine::Point(1, 1)), engine::Point(6, 1));
    // Only one level is left by now. Popping it keeps the depth at 1 but resets the matrix to
    // identity, so the earlier move by 5 is gone.
    stack.pop();
    stack.pop();
    EXPECT_EQ(stack.depth(), 1u);
    EXPECT_EQ(stack.top(), engine::Mat4::identity());
}

}  // namespace
