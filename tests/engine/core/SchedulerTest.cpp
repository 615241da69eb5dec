/*
 * Checks when scheduled callbacks run, first on a bare Scheduler ticked by hand and then on nodes
 * driven by whole director frames. A timer spends its first tick starting its count, so even an
 * interval of 0 fires from the second tick on, while a per-frame update already runs on the first
 * tick after it was scheduled. Many expected numbers below follow from that difference. The node
 * tests add the conditions a scene brings: entering, leaving, pausing, cleanup and object
 * lifetime. Nodes and scenes come autoreleased from their create functions, so a test gives them
 * to a parent or holds them in a RefPtr before stepping frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/MoveBy.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "engine/input/TouchSet.h"
#include "tests/engine/core/DirectorFixture.h"

namespace {

using engine::Node;
using engine::Object;
using engine::RefPtr;
using engine::Scheduler;

// A reference-counted target that is not a Node. Its separate counters let a test tell apart
// several member timers on the same object.
class Counter : public Object {
public:
    void tickA(float) { ++a; }
    void tickB(float) { ++b; }
    void once(float) { ++onceCount; }
    int a = 0;
    int b = 0;
    int onceCount = 0;
};

// Steps a bare scheduler `frames` times at 1/60 s and records which frames a timer fired on.
std::vector<int> firingFrames(float interval, unsigned repeat, float delay, int frames) {
    Scheduler scheduler;
    std::vector<int> fired;
    int frame = 0;
    RefPtr<Object> target = RefPtr<Object>::adopt(new Object);
    // The callback captures `frame` by reference, so it records the loop's value at the moment of
    // firing. The loop starts at 1, which makes the recorded numbers tick counts.
    scheduler.schedule(target.get(), "t", [&](float) { fired.push_back(frame); }, interval, repeat, delay);
    for (frame = 1; frame <= frames; ++frame) scheduler.tick(1.0f / 60.0f);
    return fired;
}

TEST(SchedulerTimers, FireOnTheFramesTheIntervalAllowsAtSixtyFps) {
    // `repeat` counts the firings after the first one: 0 gives a one-shot, 1 gives two firings and
    // 2 gives three. `frames` lists the ticks expected to fire among the 8 that are stepped.
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        std::vector<int> frames;
    };
    // With tick 1 used to start the count, 1/30 s needs two more ticks of 1/60 s and fires on
    // frames 3, 5 and 7. A timer fires at most once per tick: two intervals of 1/120 s fit in a
    // frame, yet each frame is listed once. An interval of 1/3 s takes 20 ticks and could not fire
    // before frame 21.
    const Case cases[] = {
        {1.0f / 120.0f, Scheduler::kRepeatForever, 0, {2, 3, 4, 5, 6, 7, 8}},  // every frame once started
        {1.0f / 30.0f, Scheduler::kRepeatForever, 0, {3, 5, 7}},              // every second frame
        {0, 0, 1.0f / 60.0f, {2}},                                            // a 1/60 s one-shot: next frame
        {0.1f, 1, 0, {7}},                                                    // 6 frames, then again after 6 more
        {1.0f / 3.0f, Scheduler::kRepeatForever, 0, {}},                      // not within 8 frames
        {0, 2, 0, {2, 3, 4}},                                                 // interval 0: every tick, 3 times
    };
    for (const Case& c : cases) {
        std::vector<int> expected = c.frames;
        std::vector<int> got = firingFrames(c.interval, c.repeat, c.delay, 8);
        EXPECT_EQ(got, expected) << "interval " << c.interval << " repeat " << c.repeat;
    }
    // 0.1 s is six ticks, so the firings fall on 1 + 6 = 7 and 7 + 6 = 13. The second lies beyond
    // the 8 frames of the table, hence this longer run.
    EXPECT_EQ(firingFrames(0.1f, 1, 0, 14), (std::vector<int>{7, 13}));
    // 0.8 s delay at 60 fps: the count starts on frame 1 and reaches 0.8 s 48 ticks later.
    EXPECT_EQ(firingFrames(0, 0, 0.8f, 60), std::vector<int>{49});
}

// Guards against rounding when 1/60 s steps are summed up to 1/30 s. If each poll had to wait for
// a third frame, only four polls would fit into the 14 frames instead of seven.
TEST(SchedulerTimers, SevenPollsOfOneThirtiethTakeFourteenFrames) {
    Scheduler scheduler;
    RefPtr<Counter> counter = RefPtr<Counter>::adopt(new Counter);
    scheduler.schedule(counter.get(), &Counter::tickA, 1.0f / 30.0f);
    scheduler.tick(1.0f / 60.0f);  // starts the count
    for (int i = 0; i < 14; ++i) scheduler.tick(1.0f / 60.0f);
    EXPECT_EQ(counter->a, 7);
}

// Target and member function together identify a timer, so scheduling the same pair again adds no
// second entry, and unscheduling one member leaves the other running.
TEST(SchedulerTimers, MemberTimersAreKeyedByTargetAndMember) {
    Scheduler scheduler;
    RefPtr<Counter> counter = RefPtr<Counter>::adopt(new Counter);
    scheduler.schedule(counter.get(), &Counter::tickA, 0);
    scheduler.schedule(counter.get(), &Counter::tickB, 0);
    scheduler.schedule(counter.get(), &Counter::tickA, 0);  // same timer again
    EXPECT_EQ(scheduler.timerCount(), 2u);
    scheduler.tick(0.016f);
    scheduler.tick(0.016f);
    // Two ticks give one call: the first starts the count and the second fires. A duplicate entry
    // for tickA would have shown here as 2.
    EXPECT_EQ(counter->a, 1);
    EXPECT_EQ(counter->b, 1);
    scheduler.unschedule(counter.get(), &Counter::tickA);
    EXPECT_FALSE(scheduler.isScheduled(counter.get(), &Counter::tickA));
    EXPECT_TRUE(scheduler.isScheduled(counter.get(), &Counter::tickB));
    scheduler.tick(0.016f);
    EXPECT_EQ(counter->a, 1);
    EXPECT_EQ(counter->b, 2);
    scheduler.scheduleOnce(counter.get(), &Counter::once, 0.0f);
    scheduler.tick(0.016f);
    // The one-shot starts its count on the first of these three ticks and fires on the second. The
    // third shows that it does not fire again.
    scheduler.tick(0.016f);
    scheduler.tick(0.016f);
    EXPECT_EQ(counter->onceCount, 1);
    scheduler.unscheduleAllForTarget(counter.get());
    EXPECT_EQ(scheduler.timerCount(), 0u);
}

// Negative priorities run first in ascending order, then priority 0 in scheduling order, then
// positive ones in ascending order. Equal priorities keep the order in which they were added, as
// with the two entries at 1.
TEST(SchedulerUpdates, RunInPriorityListsThenSchedulingOrder) {
    Scheduler scheduler;
    std::vector<std::string> order;
    std::vector<RefPtr<Object>> targets;
    auto add = [&](const std::string& name, int priority) {
        // The vector keeps a reference to each target, so seven distinct objects stay alive for
        // the whole test. With addresses reused by new objects, entries could not be told apart by
        // target.
        targets.push_back(RefPtr<Object>::adopt(new Object));
        // `name` is captured by value because the parameter refers to a temporary string that is
        // gone when add() returns, long before the tick calls the lambda.
        scheduler.scheduleUpdate(targets.back().get(), [&order, name](float) { order.push_back(name); }, priority,
                                 false);
    };
    add("zero-a", 0);
    add("plus-5", 5);
    add("minus-1", -1);
    add("plus-1", 1);
    add("zero-b", 0);
    add("minus-9", -9);
    add("plus-1-later", 1);
    scheduler.tick(0.016f);
    EXPECT_EQ(order, (std::vector<std::string>{"minus-9", "minus-1", "zero-a", "zero-b", "plus-1", "plus-1-later",
                                               "plus-5"}));
    EXPECT_EQ(scheduler.updateCount(), 7u);
    scheduler.scheduleUpdate(targets[0].get(), [](float) {}, -100, false);  // a target has one update
    EXPECT_EQ(scheduler.updateCount(), 7u);
}

TEST(SchedulerUpdates, ChangesDuringATickAreSafeAndNewEntriesWaitForTheNextTick) {
    Scheduler scheduler;
    RefPtr<Object> a = RefPtr<Object>::adopt(new Object);
    RefPtr<Object> b = RefPtr<Object>::adopt(new Object);
    RefPtr<Object> c = RefPtr<Object>::adopt(new Object);
    int aCalls = 0, bCalls = 0, cCalls = 0;
    // The callback goes on reading its captures after it has unscheduled itself, so the scheduler
    // must keep a running callback alive until it returns.
    scheduler.scheduleUpdate(a.get(), [&](float) {
        ++aCalls;
        scheduler.unscheduleUpdate(a.get());  // itself
        scheduler.unscheduleUpdate(b.get());  // a later entry
        scheduler.scheduleUpdate(c.get(), [&](float) { ++cCalls; }, -5, false);
    }, 0, false);
    scheduler.scheduleUpdate(b.get(), [&](float) { ++bCalls; }, 0, false);
    scheduler.tick(0.016f);
    EXPECT_EQ(aCalls, 1);
    // b was still due in this tick when a removed it, so a removed entry must be skipped even
    // though the pass has already begun. c would sort ahead of a with priority -5, but it was
    // added during the pass and first runs in the next one.
    EXPECT_EQ(bCalls, 0);
    EXPECT_EQ(cCalls, 0);
    scheduler.tick(0.016f);
    EXPECT_EQ(aCalls, 1);
    EXPECT_EQ(cCalls, 1);
    EXPECT_EQ(scheduler.updateCount(), 1u);
}

// A pause belongs to the target, not to single entries: it holds the update scheduled before it as
// well as the timer added after it.
TEST(SchedulerTargets, PausedTargetsKeepTheirTimersAndPlainObjectsWork) {
    Scheduler scheduler;
    RefPtr<Counter> counter = RefPtr<Counter>::adopt(new Counter);
    int updates = 0;
    scheduler.scheduleUpdate(counter.get(), [&](float) { ++updates; }, 0, false);
    scheduler.pauseTarget(counter.get());  // the dispatcher pattern: schedule, pause at once
    scheduler.schedule(counter.get(), &Counter::tickA, 0);
    scheduler.tick(0.016f);
    scheduler.tick(0.016f);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(counter->a, 0);
    EXPECT_TRUE(scheduler.isTargetPaused(counter.get()));
    scheduler.resumeTarget(counter.get());
    scheduler.tick(0.016f);
    scheduler.tick(0.016f);
    EXPECT_EQ(updates, 2);
    // After the resume two ticks give two updates but one timer call. The ticks spent paused did
    // not start the timer's count, so the first tick after the resume does.
    EXPECT_EQ(counter->a, 1);
    scheduler.unscheduleAllForTarget(counter.get());
    EXPECT_EQ(scheduler.updateCount() + scheduler.timerCount(), 0u);
}

TEST(SchedulerTargets, TargetsAreHeldWhileCalled) {
    Scheduler scheduler;
    // A raw pointer holds the single reference from `new`, so the callback can drop the owner's
    // reference itself while the scheduler is still calling.
    auto* target = new Object;
    bool aliveDuringCall = false;
    scheduler.scheduleUpdate(target, [&](float) {
        scheduler.unscheduleAllForTarget(target);
        target->release();  // the owner lets go from inside the call
        // The owner's reference is gone at this point, so the remaining count of 1 is the one held
        // for the duration of the call. Without it the object would already be destroyed when the
        // count is read.
        aliveDuringCall = target->retainCount() == 1;
    }, 0, false);
    // Taken while the target exists, so a result of one less means that the target was freed by
    // the time tick() returned.
    const long before = Object::liveObjects();
    scheduler.tick(0.016f);
    EXPECT_TRUE(aliveDuringCall);
    EXPECT_EQ(Object::liveObjects(), before - 1);
}

// unscheduleAll() drops ordinary updates and timers but spares the entry at kPrioritySystem, which
// still runs on the next tick.
TEST(SchedulerTargets, UnscheduleAllKeepsSystemWork) {
    Scheduler scheduler;
    RefPtr<Object> system = RefPtr<Object>::adopt(new Object);
    RefPtr<Counter> counter = RefPtr<Counter>::adopt(new Counter);
    int systemCalls = 0;
    scheduler.scheduleUpdate(system.get(), [&](float) { ++systemCalls; }, Scheduler::kPrioritySystem, false);
    scheduler.scheduleUpdate(counter.get(), [](float) {}, 0, false);
    scheduler.schedule(counter.get(), &Counter::tickA, 0);
    scheduler.unscheduleAll();
    scheduler.tick(0.016f);
    EXPECT_EQ(systemCalls, 1);
    EXPECT_EQ(scheduler.updateCount(), 1u);
    EXPECT_EQ(scheduler.timerCount(), 0u);
}

class TickingNode : public engine::Node {
public:
    // autorelease() hands the reference from `new` to the pool, so the node lives on only if a
    // parent or a RefPtr takes its own reference before the pool drains.
    static TickingNode* create() {
        auto* node = new TickingNode;
        node->autorelease();
        return node;
    }
    void update(float) override {
        ++updates;
        // Removal is the last step, so no member is touched after the parent has let go of the
        // node.
        if (removeInUpdate) removeFromParentAndCleanup(true);
    }
    bool removeInUpdate = false;
    void poll(float) { ++polls; }
    void selfRemove(float) { removeFromParentAndCleanup(true); }
    int updates = 0;
    int polls = 0;
};

using NodeSchedules = enginetest::DirectorFixture;

// Schedules made before a node enters a running scene wait for the entry. Leaving without cleanup
// only pauses them, and leaving with cleanup deletes them. The RefPtr keeps the node alive while
// it has no parent.
TEST_F(NodeSchedules, WaitForOnEnterAndPauseOnExit) {
    engine::Scene* scene = runScene();
    RefPtr<TickingNode> node(TickingNode::create());
    node->scheduleUpdate();
    node->schedule(&TickingNode::poll, 1.0f / 120.0f);
    frames(3);
    EXPECT_EQ(node->updates, 0);  // not running yet
    scene->addChild(node.get());
    frames(3);
    EXPECT_EQ(node->updates, 3);
    EXPECT_EQ(node->polls, 2);  // the first tick only starts the count
    node->removeFromParentAndCleanup(false);
    frames(3);
    EXPECT_EQ(node->updates, 3);
    scene->addChild(node.get());
    // One frame is enough for another poll because the timer resumes with its count already
    // started. A newly scheduled timer would have needed two frames.
    frames(1);
    EXPECT_EQ(node->updates, 4);
    EXPECT_EQ(node->polls, 3);
    node->removeFromParentAndCleanup(true);
    EXPECT_FALSE(node->isScheduled(&TickingNode::poll));
    EXPECT_FALSE(director().scheduler().hasUpdate(node.get()));
}

TEST_F(NodeSchedules, PauseAllHoldsTimersAndTheUpdateAndUnscheduleAllDropsBoth) {
    engine::Scene* scene = runScene();
    TickingNode* node = TickingNode::create();
    scene->addChild(node);
    node->scheduleUpdate();
    node->schedule(&TickingNode::poll, 0.0f);
    frames(2);
    EXPECT_EQ(node->updates, 2);
    EXPECT_EQ(node->polls, 1);
    node->pauseAll();
    frames(3);
    EXPECT_EQ(node->updates, 2);
    EXPECT_EQ(node->polls, 1);
    // The resumed timer continues like the update does: a single frame raises both counters by
    // one, with no frame lost to starting the count again.
    node->resumeAll();
    frames(1);
    EXPECT_EQ(node->updates, 3);
    EXPECT_EQ(node->polls, 2);
    node->unscheduleAll();
    frames(2);
    EXPECT_EQ(node->updates, 3);
    EXPECT_EQ(node->polls, 2);
    EXPECT_FALSE(node->isScheduled(&TickingNode::poll));
    EXPECT_FALSE(director().scheduler().hasUpdate(node));
}

TEST_F(NodeSchedules, ANodeMayRemoveItselfWithCleanupInsideItsOwnTimer) {
    engine::Scene* scene = runScene();
    TickingNode* node = TickingNode::create();
    scene->addChild(node);
    node->schedule(&TickingNode::selfRemove, 0);
    // Counted with the node in place. The first frame starts the timer and the second removes the
    // node, after which nothing may keep it alive: not the scene, the scheduler or the pool.
    const long before = Object::liveObjects();
    frames(2);
    EXPECT_EQ(scene->childCount(), 0u);
    EXPECT_EQ(Object::liveObjects(), before - 1);
}

TEST_F(NodeSchedules, ANodeMayRemoveItselfWithCleanupInsideItsUpdate) {
    engine::Scene* scene = runScene();
    TickingNode* node = TickingNode::create();
    node->removeInUpdate = true;
    scene->addChild(node);
    node->scheduleUpdate();
    const long before = Object::liveObjects();
    // The update removes the node in the first of these frames. The other two would call it again
    // if its entry had been left behind.
    frames(3);
    EXPECT_EQ(scene->childCount(), 0u);
    EXPECT_EQ(Object::liveObjects(), before - 1);
}

TEST_F(NodeSchedules, ADeadNodeLeavesNothingScheduled) {
    // Baselines are used instead of zero, so entries already in the director's scheduler do not
    // affect the result.
    const std::size_t timers = director().scheduler().timerCount();
    const std::size_t updates = director().scheduler().updateCount();
    {
        RefPtr<TickingNode> node(TickingNode::create());
        node->scheduleUpdate();
        node->schedule(&TickingNode::poll, 0.5f);
        // Draining drops the pool's reference and leaves the RefPtr as the last owner, so the node
        // is destroyed at the closing brace, without ever having entered a scene.
        engine::AutoreleasePool::shared().drain();
    }
    EXPECT_EQ(director().scheduler().timerCount(), timers);
    EXPECT_EQ(director().scheduler().updateCount(), updates);
    frames(2);
}

}  // namespace

// Timers of a running node, counted in director frames.
class FrameRecorder : public engine::Layer {
public:
    static FrameRecorder* create() {
        auto* layer = new FrameRecorder;
        layer->init();
        layer->autorelease();
        return layer;
    }
    // Starts a one-shot from inside touch handling, so the test can measure how many frames lie
    // between the touch and the timer.
    void onTouchesBegan(engine::TouchSet*) override {
        touchFrame = frame();
        scheduleOnce(&FrameRecorder::deferred, 1.0f / 60.0f);
    }
    void fast(float) { fastFrames.push_back(frame() - start); }
    void keys(float) { keyFrames.push_back(frame() - start); }
    // Notes the frame before asking for the new scene. The request is made in the middle of a
    // tick, while this node's own timer is being called.
    void deferred(float) {
        deferredFrame = frame();
        if (next) engine::Director::shared().replaceScene(next.get());
    }
    static int frame() { return static_cast<int>(engine::Director::shared().totalFrames()); }

    // Subtracted from the frame count so that the first stepped frame is number 1. With 10
    // finished frames `start` is 9, and during the next tick frame() still reads 10.
    int start = 0;
    // -1 means that the event has not happened yet, since a frame count is never negative.
    int touchFrame = -1;
    int deferredFrame = -1;
    std::vector<int> fastFrames;
    std::vector<int> keyFrames;
    RefPtr<engine::Scene> next;
};

// Notes the frame of its entry.
class EnteringScene : public engine::Scene {
public:
    static EnteringScene* create() {
        auto* scene = new EnteringScene;
        scene->init();
        scene->autorelease();
        return scene;
    }
    // The base class handles the entry first, and then the frame is noted. totalFrames does not
    // yet include the frame in progress, so the number can be compared directly with those of
    // FrameRecorder.
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        enteredFrame = static_cast<int>(engine::Director::shared().totalFrames());
    }
    int enteredFrame = -1;
};

TEST_F(NodeSchedules, SteppedFramesFireOneHundredTwentiethsEveryFrameAndThirtiethsEverySecondFrame) {
    engine::Scene* scene = runScene();
    FrameRecorder* node = FrameRecorder::create();
    scene->addChild(node);
    node->schedule(&FrameRecorder::fast, 1.0f / 120.0f);
    node->schedule(&FrameRecorder::keys, 1.0f / 30.0f);
    // totalFrames counts finished frames, so the first frame stepped from here reads `start` during its tick.
    node->start = FrameRecorder::frame() - 1;
    frames(9);
    EXPECT_EQ(node->fastFrames, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(node->keyFrames, (std::vector<int>{3, 5, 7, 9}));
}

TEST_F(NodeSchedules, AOneSixtiethOneShotFromATouchFiresNextFrameAndItsReplaceAppliesThen) {
    engine::Scene* scene = runScene();
    // Held here: the replace releases the old scene, and the node is read after it.
    RefPtr<FrameRecorder> node(FrameRecorder::create());
    node->setTouchEnabled(true);
    scene->addChild(node.get());
    RefPtr<EnteringScene> next(EnteringScene::create());
    node->next = next.get();
    director().inputQueue().injectTouch(0, engine::TouchPhase::Began, 5, 5);
    frames(1);  // the touch arrives before this frame's tick, which starts the count
    ASSERT_GE(node->touchFrame, 0);
    EXPECT_EQ(node->deferredFrame, -1);
    frames(1);
    EXPECT_EQ(node->deferredFrame, node->touchFrame + 1);
    EXPECT_EQ(director().runningScene(), next.get());
    EXPECT_EQ(next->enteredFrame, node->deferredFrame);  // the same frame, at its draw step
}

// Updates of several priorities, and where the action manager's step falls among them.
class PriorityNode : public engine::Node {
public:
    // The log and the watched node are kept as plain pointers without a reference, so both must
    // outlive any update of this node.
    static PriorityNode* create(std::vector<std::string>* log, const std::string& name, Node* watched) {
        auto* node = new PriorityNode;
        node->log_ = log;
        node->watched_ = watched;
        node->setName(name);
        node->autorelease();
        return node;
    }
    void update(float) override {
        // Adding 0.5 before the cast rounds a position that is not negative to the nearest whole
        // point, so 0.9999 and 1.0 both print as 1.
        log_->push_back(name() + " " + std::to_string(static_cast<int>(watched_->position().x + 0.5f)));
    }

private:
    std::vector<std::string>* log_ = nullptr;
    Node* watched_ = nullptr;
};

TEST_F(NodeSchedules, SteppedFramesRunActionsThenUpdatesByPriority) {
    engine::Scene* scene = runScene();
    // The log belongs to the fixture, so nodes that outlast the test body still point to a live
    // vector.
    std::vector<std::string>& log = log_;
    Node* mover = Node::create();
    scene->addChild(mover);
    // Listed out of running order, so the result has to come from the priorities. Only plain and
    // plain2 share one, and they keep their order in this table.
    const struct {
        const char* name;
        int priority;
    } entries[] = {{"late", 5}, {"early", -3}, {"plain", 0}, {"earliest", -100}, {"plain2", 0}};
    for (const auto& e : entries) {
        PriorityNode* node = PriorityNode::create(&log, e.name, mover);
        scene->addChild(node);
        node->scheduleUpdateWithPriority(e.priority);
    }
    // 60 points in one second is one point per 1/60 s frame. Even the update at -100 sees x = 1,
    // which places the action step ahead of it.
    mover->runAction(engine::MoveBy::create(1.0f, engine::Point(60, 0)));
    frames(1);
    // The move has already advanced 1/60 s (one point) when the first update runs.
    EXPECT_EQ(log, (std::vector<std::string>{"earliest 1", "early 1", "plain 1", "plain2 1", "late 1"}));
}
