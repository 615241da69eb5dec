/*
 * Feeds made-up touches, keys, pad events and window events into the director's input queue and
 * checks who hears them, in which order and how often. Nothing is delivered until frames(1) runs a
 * frame; then touches go to claiming handlers first and to layers after them, while keys go to
 * keypad layers and attached pad sources. The recording layers and claimers append to one shared
 * log, so a single comparison covers the order across receivers. TouchSet and FingerIds are
 * checked on their own, without a director.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/input/ClaimingTouchHandler.h"
#include "engine/input/FingerIds.h"
#include "engine/input/InputSource.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchSet.h"
#include "tests/engine/core/DirectorFixture.h"

namespace {

using engine::RefPtr;
using engine::Touch;
using engine::TouchPhase;
using engine::TouchSet;

// Keeps the order of the set, so the log shows it: ids 3 and 1 in that order give "began 3 1".
std::string describe(const char* phase, TouchSet* set) {
    std::string text = phase;
    for (Touch* touch : *set) text += " " + std::to_string(touch->id());
    return text;
}

// Logs what a layer hears under the layer's own name. The log is borrowed and has to outlive the
// layer.
class RecordingLayer : public engine::Layer {
public:
    static RecordingLayer* create(std::vector<std::string>* log, const std::string& name) {
        auto* layer = new RecordingLayer;
        layer->log_ = log;
        layer->setName(name);
        layer->init();
        // The first reference goes to the autorelease pool, so the caller owns nothing: the layer
        // has to be added to a parent or held in a RefPtr to stay alive.
        layer->autorelease();
        return layer;
    }
    void onTouchesBegan(TouchSet* set) override {
        log_->push_back(name() + " " + describe("began", set));
        // Each RefPtr holds its touch beyond the dispatcher's use of it, so a test can look at the
        // touch after it has ended.
        for (Touch* touch : *set) seen.emplace_back(touch);
    }
    void onTouchesMoved(TouchSet* set) override { log_->push_back(name() + " " + describe("moved", set)); }
    void onTouchesEnded(TouchSet* set) override { log_->push_back(name() + " " + describe("ended", set)); }
    void onTouchesCancelled(TouchSet* set) override { log_->push_back(name() + " " + describe("cancelled", set)); }
    void keyBackClicked() override { log_->push_back(name() + " back"); }
    std::vector<RefPtr<Touch>> seen;

private:
    std::vector<std::string>* log_ = nullptr;
};

// A stand-in for a menu: claims touches whose GL x is below `limit`.
class Claimer : public engine::ClaimingTouchHandler {
public:
    Claimer(std::vector<std::string>* log, std::string name, float limit) : log_(log), name_(std::move(name)), limit_(limit) {}
    // The answer decides the rest of the touch's life: after true, its later phases come to the
    // claimedTouch methods here and the layers do not hear of it. The limit itself is not claimed,
    // as the comparison is strict.
    bool claimTouch(Touch* touch) override {
        const bool claim = touch->location().x < limit_;
        log_->push_back(name_ + (claim ? " claims " : " passes ") + std::to_string(touch->id()));
        return claim;
    }
    void claimedTouchMoved(Touch* touch) override { log_->push_back(name_ + " moved " + std::to_string(touch->id())); }
    void claimedTouchEnded(Touch* touch) override { log_->push_back(name_ + " ended " + std::to_string(touch->id())); }
    void claimedTouchCancelled(Touch* touch) override {
        log_->push_back(name_ + " cancelled " + std::to_string(touch->id()));
    }

private:
    std::vector<std::string>* log_;
    std::string name_;
    float limit_;
};

// Writes each pad event as text, for example "button 0 2 down". The log belongs to the object and
// is public because there is only one receiver to compare.
class Pad : public engine::InputSource {
public:
    void onButton(int player, int button, bool down) override {
        log.push_back("button " + std::to_string(player) + " " + std::to_string(button) + (down ? " down" : " up"));
    }
    void onAxis(int player, int axis, float value) override {
        // std::to_string prints a float with six decimals, so 0.5 is expected as "0.500000".
        log.push_back("axis " + std::to_string(player) + " " + std::to_string(axis) + " " + std::to_string(value));
    }
    std::vector<std::string> log;
};

class InputDispatch : public enginetest::DirectorFixture {
protected:
    // The base set-up has to run first, since runScene() works on the director that it prepares.
    void SetUp() override {
        DirectorFixture::SetUp();
        scene_ = runScene();
    }
    // Touch and keypad are switched on while the layer is still off stage; they take effect once
    // it joins the running scene. Layers are heard newest first, so the order of the addLayer()
    // calls in a test is part of its expectation.
    RecordingLayer* addLayer(const std::string& name) {
        RecordingLayer* layer = RecordingLayer::create(&log_, name);
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        scene_->addChild(layer);
        return layer;
    }
    engine::InputQueue& input() { return director().inputQueue(); }
    engine::Scene* scene_ = nullptr;
};

TEST_F(InputDispatch, TouchesArriveOncePerFrameBeforeTheTickAsSetsInBeganOrder) {
    addLayer("L");
    int updatesBeforeTouch = -1;
    int updates = 0;
    // adopt() takes over the reference that new created, so the ticker is not retained a second
    // time.
    RefPtr<engine::Object> ticker = RefPtr<engine::Object>::adopt(new engine::Object);
    director().scheduler().scheduleUpdate(ticker.get(), [&](float) { ++updates; }, 0, false);
    input().injectTouch(3, TouchPhase::Began, 10, 20);
    input().injectTouch(1, TouchPhase::Began, 30, 40);
    // Finger 1 moves before finger 3 here, yet the expected set is "moved 3 1": the order comes
    // from the began events, not from the moves or the ids.
    input().injectTouch(1, TouchPhase::Moved, 31, 41);
    input().injectTouch(3, TouchPhase::Moved, 11, 21);
    input().injectTouch(3, TouchPhase::Ended, 11, 21);
    EXPECT_TRUE(log_.empty());  // queued, not delivered
    updatesBeforeTouch = updates;
    frames(1);
    EXPECT_EQ(updates, updatesBeforeTouch + 1);
    // Five events become three calls, one for each phase, with all fingers of that phase in one
    // set.
    EXPECT_EQ(log_, (std::vector<std::string>{"L began 3 1", "L moved 3 1", "L ended 3"}));
    log_.clear();
    input().injectTouch(1, TouchPhase::Ended, 31, 41);
    frames(1);
    // Finger 1 was left down by the first frame, so its end arrives alone, and afterwards no touch
    // is active.
    EXPECT_EQ(log_, std::vector<std::string>{"L ended 1"});
    EXPECT_EQ(director().touchDispatcher().activeTouchCount(), 0u);
}

TEST_F(InputDispatch, ATouchIsOneStableObjectWithViewAndGlLocations) {
    RecordingLayer* layer = addLayer("L");
    input().injectTouch(0, TouchPhase::Began, 100, 200);
    frames(1);
    Touch* touch = director().touchDispatcher().touchById(0);
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->viewLocation(), engine::Point(100, 200));
    // GL y counts upwards from the bottom of a view 1280 high: 1280 - 200 = 1080. The move to view
    // y 190 below gives 1090 in the same way.
    EXPECT_EQ(touch->location(), engine::Point(100, 1080));
    input().injectTouch(0, TouchPhase::Moved, 110, 190);
    frames(1);
    // The move updates the existing object, so a pointer taken at the began event stays good while
    // the touch is down. The previous location follows each move, the start location does not.
    EXPECT_EQ(director().touchDispatcher().touchById(0), touch);
    EXPECT_EQ(touch->previousLocation(), engine::Point(100, 1080));
    EXPECT_EQ(touch->location(), engine::Point(110, 1090));
    EXPECT_EQ(touch->startLocation(), engine::Point(100, 1080));
    input().injectTouch(0, TouchPhase::Began, 1, 1);  // a repeat began for a live id is ignored
    input().injectTouch(9, TouchPhase::Moved, 1, 1);  // unknown id
    frames(1);
    EXPECT_EQ(director().touchDispatcher().activeTouchCount(), 1u);
    input().injectTouch(0, TouchPhase::Ended, 110, 190);
    frames(1);
    // A single entry shows that the repeated began did not reach the layer either.
    ASSERT_EQ(layer->seen.size(), 1u);
    EXPECT_EQ(layer->seen[0]->id(), 0);  // still readable after the touch ended: retained
}

TEST_F(InputDispatch, ClaimingHandlersGoFirstNewestFirstAndSwallow) {
    addLayer("L");
    Claimer older(&log_, "older", 500);
    Claimer newer(&log_, "newer", 100);
    director().touchDispatcher().addClaimingHandler(&older);
    director().touchDispatcher().addClaimingHandler(&newer);
    // The limits are 100 for newer and 500 for older, and the three touches start at x 50, 300 and
    // 600, so each ends up with a different receiver.
    input().injectTouch(1, TouchPhase::Began, 50, 0);   // newer claims
    input().injectTouch(2, TouchPhase::Began, 300, 0);  // newer passes, older claims
    input().injectTouch(3, TouchPhase::Began, 600, 0);  // nobody: the layer
    input().injectTouch(1, TouchPhase::Moved, 60, 0);
    input().injectTouch(2, TouchPhase::Moved, 310, 0);
    input().injectTouch(3, TouchPhase::Moved, 610, 0);
    frames(1);
    // Older is not asked about touch 1, because newer has already claimed it. Both are asked about
    // touch 3, and only after both pass does the layer get it. The moves then go straight to each
    // touch's receiver without a new question.
    EXPECT_EQ(log_, (std::vector<std::string>{"newer claims 1", "newer passes 2", "older claims 2", "newer passes 3",
                                              "older passes 3", "L began 3", "newer moved 1", "older moved 2",
                                              "L moved 3"}));
    log_.clear();
    director().touchDispatcher().removeClaimingHandler(&older, true);  // menu touch off mid-track
    input().injectTouch(1, TouchPhase::Ended, 60, 0);
    input().injectTouch(2, TouchPhase::Ended, 310, 0);
    input().injectTouch(3, TouchPhase::Ended, 610, 0);
    frames(1);
    // The end of touch 2 is heard by nobody: its claimer was cancelled and is gone, and the layer
    // never saw the touch begin.
    EXPECT_EQ(log_, (std::vector<std::string>{"older cancelled 2", "newer ended 1", "L ended 3"}));
    // The claimers live on this function's stack while the dispatcher keeps pointers to them, so
    // both have to be taken out before the test returns.
    director().touchDispatcher().removeClaimingHandler(&newer, false);
}

TEST_F(InputDispatch, LayersHearNewestFirstAndTouchOffCancels) {
    RecordingLayer* first = addLayer("first");
    addLayer("second");
    input().injectTouch(4, TouchPhase::Began, 1, 1);
    input().injectTouch(5, TouchPhase::Began, 2, 2);
    frames(1);
    EXPECT_EQ(log_, (std::vector<std::string>{"second began 4 5", "first began 4 5"}));
    log_.clear();
    first->setTouchEnabled(false);
    // The cancel arrives inside setTouchEnabled() itself, with no frame in between, and names
    // every touch still down.
    EXPECT_EQ(log_, std::vector<std::string>{"first cancelled 4 5"});
    first->setTouchEnabled(true);  // now the newest
    log_.clear();
    input().injectTouch(4, TouchPhase::Ended, 1, 1);
    frames(1);
    // First is heard before second now, as switching touch on again made it the newest. It also
    // gets the end of a touch it was told was cancelled, because finger 4 was still down when it
    // came back.
    EXPECT_EQ(log_, (std::vector<std::string>{"first ended 4", "second ended 4"}));
    log_.clear();
    director().inputQueue().injectWindow(engine::WindowEvent::FocusLost);
    frames(1);
    // Losing the focus cancels what is still down, which is only finger 5, since finger 4 has
    // already ended.
    EXPECT_EQ(log_, (std::vector<std::string>{"first cancelled 5", "second cancelled 5"}));
    EXPECT_EQ(director().touchDispatcher().activeTouchCount(), 0u);
}

TEST_F(InputDispatch, LayersOffStageHearNothing) {
    RecordingLayer* layer = RecordingLayer::create(&log_, "loose");
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    // The layer has no parent at first and is autoreleased, so this reference keeps it alive
    // through the frame and through its removal from the scene.
    RefPtr<RecordingLayer> keep(layer);
    input().injectTouch(1, TouchPhase::Began, 1, 1);
    input().injectKey(engine::KeyCode::kBack, true);
    frames(1);
    EXPECT_TRUE(log_.empty());
    scene_->addChild(layer);
    // Its touch and keypad switches stay on, so the silence that follows comes from being off
    // stage alone.
    layer->removeFromParentAndCleanup(true);
    input().injectKey(engine::KeyCode::kBack, true);
    frames(1);
    EXPECT_TRUE(log_.empty());
}

TEST_F(InputDispatch, BackGoesToEveryKeypadLayerNewestFirstOnKeyDown) {
    addLayer("a");
    RecordingLayer* b = addLayer("b");
    addLayer("c");
    input().injectKey(engine::KeyCode::kBack, true);
    input().injectKey(engine::KeyCode::kBack, false);
    input().injectKey(engine::KeyCode::kEscape, true);
    frames(1);
    // Six lines from three events: back down and escape down each reach all three layers, and the
    // key-up reaches none. No layer swallows the key from the others.
    EXPECT_EQ(log_, (std::vector<std::string>{"c back", "b back", "a back", "c back", "b back", "a back"}));
    log_.clear();
    b->setKeypadEnabled(false);
    input().injectKey(engine::KeyCode::kBack, true);
    frames(1);
    EXPECT_EQ(log_, (std::vector<std::string>{"c back", "a back"}));
}

TEST_F(InputDispatch, ArrowsAndEnterReachPadSourcesAsPlayerZero) {
    Pad pad;
    director().keyDispatcher().attachSource(&pad);
    // The keys come out as these buttons: up 0, down 1, left 2, right 3, enter 6. Key releases are
    // passed on too, unlike back for layers.
    input().injectKey(engine::KeyCode::kLeft, true);
    input().injectKey(engine::KeyCode::kRight, true);
    input().injectKey(engine::KeyCode::kUp, true);
    input().injectKey(engine::KeyCode::kDown, false);
    input().injectKey(engine::KeyCode::kEnter, true);
    input().injectKey(42, true);  // unmapped
    input().injectPad(2, 5, true);
    input().injectPad(7, 1, true);  // no such player
    input().injectPadAxis(1, 3, 0.5f);
    input().injectPadAxis(1, 12, 0.5f);  // no such axis
    frames(1);
    // Ten events give seven lines; the unmapped key, player 7 and axis 12 are dropped without a
    // trace.
    EXPECT_EQ(pad.log, (std::vector<std::string>{"button 0 2 down", "button 0 3 down", "button 0 0 down",
                                                 "button 0 1 up", "button 0 6 down", "button 2 5 down",
                                                 "axis 1 3 0.500000"}));
    // The pad is a local object and the dispatcher holds a pointer to it, so it is detached before
    // it goes out of scope. The next key leaves the count at 7.
    director().keyDispatcher().detachSource(&pad);
    input().injectKey(engine::KeyCode::kLeft, true);
    frames(1);
    EXPECT_EQ(pad.log.size(), 7u);
}

TEST(TouchSets, KeepInsertionOrderAndRefuseRepeats) {
    TouchSet* set = TouchSet::create();
    Touch* a = Touch::create(1);
    Touch* b = Touch::create(2);
    // The touch with the higher id goes in first, so an order by id would show. The repeat and the
    // null are ignored, which leaves two members.
    set->add(b);
    set->add(a);
    set->add(b);
    set->add(nullptr);
    ASSERT_EQ(set->count(), 2u);
    EXPECT_EQ(set->any(), b);
    EXPECT_EQ(set->at(1), a);
    EXPECT_TRUE(set->remove(b));
    EXPECT_FALSE(set->contains(b));
    // An index past the end answers null rather than failing.
    EXPECT_EQ(set->at(5), nullptr);
}

}  // namespace

namespace {

// The keys may be wider than 32 bits or negative; the numbers given out start at 1, or at the
// constructor's argument. A known key keeps its number.
TEST(FingerIdMap, GivesSmallStableNumbersAndReusesFreedOnes) {
    engine::FingerIds ids;
    EXPECT_EQ(ids.acquire(9000000001LL), 1);
    EXPECT_EQ(ids.acquire(-5), 2);
    EXPECT_EQ(ids.acquire(9000000001LL), 1);
    EXPECT_EQ(ids.acquire(77), 3);
    EXPECT_EQ(ids.release(-5), 2);
    // Releasing a key that is no longer held answers -1 and changes nothing.
    EXPECT_EQ(ids.release(-5), -1);
    EXPECT_EQ(ids.find(77), 3);
    // Number 2 became free when -5 was released, so it is handed out before 4. The count is 3
    // again: 9000000001, 77 and 12.
    EXPECT_EQ(ids.acquire(12), 2);
    EXPECT_EQ(ids.count(), 3u);
    engine::FingerIds fromZero(0);
    EXPECT_EQ(fromZero.acquire(4), 0);
}

}  // namespace
