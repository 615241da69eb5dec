/*
 * Runs node actions against a live scene and checks, frame by frame, where they leave the node.
 * The fixture puts a node with colour and opacity under a running scene; a test gives it an
 * action, steps the director with frames(n) and reads the node back. The expected numbers count
 * sixty frames to a second, so 0.1 s is six frames. Frame counts are part of the checks: several
 * tests look one frame before an action should end and again when it has.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Call.h"
#include "engine/actions/CallWithNode.h"
#include "engine/actions/CallWithObject.h"
#include "engine/actions/Delay.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/SineIn.h"
#include "engine/actions/Spawn.h"
#include "engine/actions/TintTo.h"
#include "engine/base/String.h"
#include "engine/core/RGBA.h"
#include "tests/engine/core/DirectorFixture.h"

namespace {

using engine::Node;
using engine::Point;
using engine::RefPtr;

// A node that stores colour and opacity, so fades and tints have something to change, and counts
// the calls made on it. A plain Node lacks the RGBA side, which FadesOnNodesWithoutColourDoNothing
// relies on.
class ColorNode : public Node, public engine::RGBA {
public:
    // The new node is autoreleased, so a caller that keeps it across frames must give it an owner:
    // a parent through addChild, or a RefPtr.
    static ColorNode* create() {
        auto* node = new ColorNode;
        node->autorelease();
        return node;
    }
    void setColor(const engine::Color3B& color) override { color_ = color; }
    engine::Color3B color() const override { return color_; }
    void setOpacity(std::uint8_t opacity) override { opacity_ = opacity; }
    std::uint8_t opacity() const override { return opacity_; }
    void setOpacityModifyRGB(bool enabled) override { modify_ = enabled; }
    bool isOpacityModifyRGB() const override { return modify_; }

    void mark() { ++marks; }
    void markNode(Node* node) { marked = node; }
    // Visible for a non-null argument, so a hidden node that turns visible proves the object
    // arrived.
    void showWith(Object* object) { setVisible(object != nullptr); }
    int marks = 0;
    Node* marked = nullptr;

private:
    engine::Color3B color_;
    // Starts opaque, so a FadeOut has a range to cross and can be caught partway.
    std::uint8_t opacity_ = 255;
    bool modify_ = false;
};

// scene_ and node_ are plain pointers; node_ is held by its parent, the scene. It sits on the
// running scene because actions on a node off stage wait.
class Actions : public enginetest::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        scene_ = runScene();
        node_ = ColorNode::create();
        scene_->addChild(node_);
    }
    engine::Scene* scene_ = nullptr;
    ColorNode* node_ = nullptr;
};

// Allows for float rounding, since positions come from summed frame times that are not exact in
// binary.
void expectNear(const Point& got, const Point& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
}

TEST_F(Actions, IntervalActionsAdvanceByDtFromStartValuesCapturedWhenRun) {
    node_->setPosition(10, 10);
    node_->runAction(engine::MoveBy::create(0.2f, Point(0, 60)));
    node_->setPosition(10, 20);  // after the run: the start is already taken
    // Six of the twelve frames are half of the 60 units, from y 10 to 40. A start read at the
    // first frame would have given 50.
    frames(6);
    expectNear(node_->position(), Point(10, 40));
    frames(5);
    // At frame 11 of 12 the action must still be running; the next frame ends it and removes it
    // from the node.
    EXPECT_EQ(node_->runningActionCount(), 1u);
    frames(1);
    expectNear(node_->position(), Point(10, 70));
    EXPECT_EQ(node_->runningActionCount(), 0u);
}

TEST_F(Actions, EachActionReachesItsEndState) {
    struct Case {
        std::string name;
        std::function<engine::FiniteTimeAction*()> make;
        std::function<void(ColorNode*)> check;
    };
    const Case cases[] = {
        {"MoveTo", [] { return engine::MoveTo::create(1.0f / 3.0f, Point(-50, 0)); },
         [](ColorNode* n) { expectNear(n->position(), Point(-50, 0)); }},
        {"ScaleTo", [] { return engine::ScaleTo::create(0.25f, 2.0f); },
         [](ColorNode* n) { EXPECT_FLOAT_EQ(n->scaleX(), 2.0f); EXPECT_FLOAT_EQ(n->scaleY(), 2.0f); }},
        {"ScaleTo xy", [] { return engine::ScaleTo::create(0.25f, 1.0f, -3.0f); },
         [](ColorNode* n) { EXPECT_FLOAT_EQ(n->scaleX(), 1.0f); EXPECT_FLOAT_EQ(n->scaleY(), -3.0f); }},
        {"RotateBy", [] { return engine::RotateBy::create(0.25f, 170.0f); },
         [](ColorNode* n) { EXPECT_FLOAT_EQ(n->rotation(), 170.0f); }},
        {"FadeOut", [] { return engine::FadeOut::create(0.8f); }, [](ColorNode* n) { EXPECT_EQ(n->opacity(), 0); }},
        {"FadeTo", [] { return engine::FadeTo::create(2.0f / 15.0f, 100); },
         [](ColorNode* n) { EXPECT_EQ(n->opacity(), 100); }},
        {"TintTo", [] { return engine::TintTo::create(0.5f, 10, 20, 30); },
         [](ColorNode* n) { EXPECT_EQ(n->color(), engine::Color3B(10, 20, 30)); }},
        {"Hide", [] { return engine::Hide::create(); }, [](ColorNode* n) { EXPECT_FALSE(n->isVisible()); }},
        {"Spawn", [] {
             // Three lengths in one Spawn: the shorter fade and turn must hold their end values
             // while the move runs on to 0.5 s.
             return engine::Spawn::create({engine::MoveBy::create(0.5f, Point(100, 0)), engine::FadeTo::create(0.25f, 7),
                                           engine::RotateBy::create(0.1f, 30)});
         },
         [](ColorNode* n) {
             expectNear(n->position(), Point(100, 0));
             EXPECT_EQ(n->opacity(), 7);
             EXPECT_FLOAT_EQ(n->rotation(), 30.0f);
         }},
        {"Eased", [] { return engine::EaseOut::create(engine::MoveTo::create(0.3f, Point(5, 5)), 4.0f); },
         [](ColorNode* n) { expectNear(n->position(), Point(5, 5)); }},
    };
    for (const Case& c : cases) {
        // A fresh node for each case, so no colour, scale or position carries over from the case
        // before.
        ColorNode* node = ColorNode::create();
        scene_->addChild(node);
        engine::FiniteTimeAction* action = c.make();
        node->runAction(action);
        // The duration rounded to whole frames, plus one: 0.25 s gives 15 + 1 = 16, and a zero
        // duration still gets one frame to run in. It is read before the frames pass, while the
        // action is still running and so alive.
        frames(static_cast<int>(action->duration() * 60.0f + 0.5f) + 1);
        c.check(node);
        EXPECT_EQ(node->runningActionCount(), 0u) << c.name;
    }
}

TEST_F(Actions, SequencesFireInstantsWhenReachedAndSpawnsLastAsLongAsTheLongest) {
    std::vector<std::string> log;
    // The parts add up to 0.1 s of delay and 0.1 s of Spawn, twelve frames in all; the 0.05 s
    // delay inside the Spawn does not shorten it.
    node_->runAction(engine::Sequence::create({
        engine::Call::create([&] { log.push_back("start"); }),
        engine::Delay::create(0.1f),
        engine::Call::create(node_, &ColorNode::mark),
        engine::CallWithNode::create(node_, &ColorNode::markNode),
        engine::Spawn::create({engine::Delay::create(0.05f), engine::FadeOut::create(0.1f)}),
        engine::Call::create([&] { log.push_back("end"); }),
    }));
    frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    EXPECT_EQ(node_->marks, 0);
    // Frame 6 ends the delay, and both instant calls behind it fire in that same frame.
    frames(5);
    EXPECT_EQ(node_->marks, 1);
    EXPECT_EQ(node_->marked, node_);
    // Frame 11 is five sixths through the fade, so some opacity is left and "end" has not been
    // logged.
    frames(5);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_GT(node_->opacity(), 0);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "end"}));
    EXPECT_EQ(node_->opacity(), 0);
    EXPECT_EQ(node_->runningActionCount(), 0u);
}

TEST_F(Actions, RepeatForeverRestartsAndCarriesTheRemainder) {
    int rounds = 0;
    node_->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::Delay::create(0.05f),
        engine::Call::create([&] { ++rounds; }),
    })));
    frames(3);
    EXPECT_EQ(rounds, 1);
    // Three frames a round make 11 rounds in 33 frames. Losing one frame at each restart would
    // give four frames a round, and only 8 by now.
    frames(30);
    EXPECT_EQ(rounds, 11);
    EXPECT_EQ(node_->runningActionCount(), 1u);
}

TEST_F(Actions, StopByTagStopAllAndLookUp) {
    engine::Action* move = node_->runAction(engine::MoveBy::create(1.0f, Point(10, 0)));
    // The tag is set after the action has started, so the lookup has to compare tags at the time
    // of the call.
    move->setTag(7);
    node_->runAction(engine::FadeOut::create(1.0f));
    EXPECT_EQ(node_->runningActionCount(), 2u);
    EXPECT_EQ(node_->actionByTag(7), move);
    EXPECT_EQ(node_->actionByTag(8), nullptr);
    node_->stopActionByTag(7);
    EXPECT_EQ(node_->runningActionCount(), 1u);
    node_->stopAllActions();
    EXPECT_EQ(node_->runningActionCount(), 0u);
    EXPECT_EQ(node_->runAction(nullptr), nullptr);
}

TEST_F(Actions, ActionsWaitOffStageAndResumeOnEnter) {
    // The RefPtr keeps the node alive while it has no parent, both before it is added and after it
    // is removed.
    RefPtr<ColorNode> loose(ColorNode::create());
    loose->runAction(engine::MoveBy::create(0.1f, Point(60, 0)));
    frames(10);
    expectNear(loose->position(), Point(0, 0));  // not running: waiting
    scene_->addChild(loose.get());
    frames(3);
    expectNear(loose->position(), Point(30, 0));
    // Without cleanup the half-finished move stays on the node, and entering the stage again under
    // another parent resumes it from 30, not from the start.
    loose->removeFromParentAndCleanup(false);  // kept, paused
    frames(10);
    expectNear(loose->position(), Point(30, 0));
    EXPECT_EQ(loose->runningActionCount(), 1u);
    Node* elsewhere = Node::create();
    scene_->addChild(elsewhere);
    elsewhere->addChild(loose.get());
    frames(3);
    expectNear(loose->position(), Point(60, 0));
    loose->runAction(engine::MoveBy::create(1.0f, Point(1, 0)));
    loose->removeFromParentAndCleanup(true);  // cleanup stops them
    EXPECT_EQ(loose->runningActionCount(), 0u);
}

TEST_F(Actions, APausedNodeKeepsNewActionsWaitingUntilResumed) {
    node_->pauseAll();
    node_->runAction(engine::MoveBy::create(0.05f, Point(30, 0)));
    // Five frames would be enough to finish this three-frame move, so a position still at 0 shows
    // that no time was counted.
    frames(5);
    expectNear(node_->position(), Point(0, 0));
    node_->resumeAll();
    frames(3);
    expectNear(node_->position(), Point(30, 0));
}

TEST_F(Actions, RemoveSelfAndCallsThatStopTheirOwnSequenceAreSafe) {
    // Counted before the node and its actions exist, so an equal count afterwards shows that all
    // of them were freed, including the sequence that was running when its node was removed.
    const long before = engine::Object::liveObjects();
    ColorNode* doomed = ColorNode::create();
    scene_->addChild(doomed);
    doomed->runAction(engine::Sequence::create({engine::Delay::create(0.02f), engine::RemoveSelf::create(),
                                                engine::Call::create([] { FAIL() << "ran after removal"; })}));
    frames(3);
    EXPECT_EQ(scene_->childCount(), 1u);  // only node_
    EXPECT_EQ(engine::Object::liveObjects(), before);

    int after = 0;
    node_->runAction(engine::Sequence::create({
        engine::Call::create([this] { node_->stopAllActions(); }),
        engine::Call::create([&] { ++after; }),
    }));
    frames(2);
    EXPECT_EQ(after, 0);
}

TEST_F(Actions, CallWithObjectRetainsItsArgument) {
    engine::String* text = engine::String::create("x");
    node_->setVisible(false);
    node_->runAction(engine::Sequence::create({engine::Delay::create(0.02f),
                                               engine::CallWithObject::create(node_, &ColorNode::showWith, text)}));
    // One reference from creation, still waiting for its autorelease, and one held by the action.
    // The second keeps the text alive until the delayed call uses it.
    EXPECT_EQ(text->retainCount(), 2u);
    frames(3);
    EXPECT_TRUE(node_->isVisible());
    EXPECT_EQ(engine::Call::create(static_cast<engine::Object*>(nullptr), nullptr), nullptr);
}

TEST_F(Actions, FadesOnNodesWithoutColourDoNothing) {
    Node* plain = Node::create();
    scene_->addChild(plain);
    plain->runAction(engine::Sequence::create({engine::FadeIn::create(0.05f), engine::TintTo::create(0.05f, 1, 2, 3),
                                               engine::Show::create()}));
    // Two fades of 0.05 s take six frames even with nothing to colour; eight leave room for the
    // Show, and an empty action list shows the sequence got past them.
    frames(8);
    EXPECT_EQ(plain->runningActionCount(), 0u);
    EXPECT_TRUE(plain->isVisible());
}

TEST_F(Actions, SineEasedMovesFollowTheCurveInFlight) {
    node_->setPosition(0, 0);
    node_->runAction(engine::SineIn::create(engine::MoveBy::create(0.5f, Point(100, 0))));
    frames(15);
    // Fifteen frames are half of 0.5 s, where the curve gives 1 - cos(45°) = 0.293, so x is about
    // 29.3 and not the 50 of an even move.
    EXPECT_NEAR(node_->position().x, 100.0f * (1.0f - std::cos(0.5f * 3.14159265f / 2.0f)), 1e-2f);
}

}  // namespace
