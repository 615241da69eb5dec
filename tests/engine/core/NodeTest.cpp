/*
 * Checks nodes from four sides: transforms and their cached matrices, the rules for adding and
 * finding children, the order of visits and draws, and the enter, exit and cleanup hooks.
 * Transform and tree tests work on loose nodes, while the drawing and life-cycle tests use the
 * director fixture, since hooks and timers need a running scene. Probe nodes write their draws and
 * hooks to one log, so a test compares a single list for content and order. Nodes from create()
 * belong to the pool, and a test that needs one past a drain or a removal keeps a RefPtr to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/MoveBy.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "tests/engine/core/DirectorFixture.h"

namespace {

using engine::Node;
using engine::Point;
using engine::Rect;
using engine::RefPtr;
using engine::Size;

// Compares within 0.001, since rotation and inversion leave small rounding errors that an exact
// test would trip over. A failure is reported at these lines, not at the caller's, so look at the
// values to find the case.
void expectNear(const Point& got, const Point& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
}

TEST(NodeTransform, CombinesPositionAnchorScaleAndClockwiseRotation) {
    RefPtr<Node> node(Node::create());
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Point(0.5f, 0.5f));
    node->setPosition(200, 300);
    node->setScaleX(2);
    node->setScaleY(-1);  // mirrored
    node->setRotation(90);
    // (100, 50) in node space: minus anchor (50, 25) → (50, 25); scale → (100, −25);
    // 90° clockwise (x, y) → (y, −x) → (−25, −100); plus position → (175, 200).
    expectNear(node->nodeToParent(Point(100, 50)), Point(175, 200));
    expectNear(node->nodeToParent(Point(50, 25)), Point(200, 300));  // the anchor sits on the position
    expectNear(node->parentToNode(Point(175, 200)), Point(100, 50));
    // The opposite corner (0, 0) goes to (−50, −25), scaled (−100, 25), turned (25, 100), placed
    // (225, 400). With (175, 200) from above, the box is 50 wide and 200 high: the turn swaps the
    // sides, and the mirroring must not give a negative size.
    const Rect box = node->boundingBox();
    EXPECT_NEAR(box.origin.x, 175, 1e-3f);
    EXPECT_NEAR(box.origin.y, 200, 1e-3f);
    EXPECT_NEAR(box.size.width, 50, 1e-3f);
    EXPECT_NEAR(box.size.height, 200, 1e-3f);
}

TEST(NodeTransform, ConvertsBetweenWorldAndNodeSpaceThroughParents) {
    RefPtr<Node> root(Node::create());
    root->setPosition(10, 20);
    root->setScale(2);
    Node* child = Node::create();
    child->setPosition(5, 5);
    child->setContentSize(Size(10, 10));
    child->setAnchorPoint(Point(1, 0));
    root->addChild(child);
    // child (0,0): minus anchor (10,0) → (−10,0), plus (5,5) → (−5,5); root: ×2 → (−10,10) + (10,20).
    expectNear(child->nodeToWorld(Point(0, 0)), Point(0, 30));
    expectNear(child->worldToNode(Point(0, 30)), Point(0, 0));
    // The AR forms measure from the anchor instead of the corner. The anchor sits on the child's
    // position (5, 5), which the root doubles and shifts: (10, 10) + (10, 20) = (20, 30).
    expectNear(child->nodeToWorldAR(Point(0, 0)), Point(20, 30));
    expectNear(child->worldToNodeAR(Point(20, 30)), Point(0, 0));
    engine::Touch touch(1);
    touch.moveTo(Point(20, 1250), 1280);  // GL (20, 30)
    // World (20, 30) is the child's anchor point, as shown above, and the anchor is 10 to the
    // right of the child's corner, hence (10, 0).
    expectNear(child->touchToNode(&touch), Point(10, 0));
    expectNear(child->touchToNode(nullptr), Point());
}

TEST(NodeTransform, ACameraAppliesAboutTheAnchorAfterTheNodesOwnTransform) {
    RefPtr<Node> node(Node::create());
    node->setContentSize(Size(40, 20));
    node->setAnchorPoint(Point(0.5f, 0.5f));
    node->setPosition(Point(100, 50));
    const engine::Mat4 plain = node->transform(engine::Mat4::identity());
    // Element 12 is the x shift: position 100 minus half the width, 20, gives 80.
    EXPECT_FLOAT_EQ(plain.m[12], 80.0f);
    // A half-size camera keeps the anchor point where it was.
    node->setCameraMatrix(engine::Mat4::scaling(0.5f, 0.5f, 1.0f));
    const engine::Mat4 seen = node->transform(engine::Mat4::identity());
    EXPECT_FLOAT_EQ(seen.m[0], 0.5f);
    // The corner lies 20 left of the anchor and 10 below it. Halved about the anchor (100, 50),
    // those become 10 and 5, so the corner is seen at (90, 45). Scaling about the world origin
    // would have moved the anchor too.
    EXPECT_FLOAT_EQ(seen.m[12], 90.0f);
    EXPECT_FLOAT_EQ(seen.m[13], 45.0f);
    // Conversions ignore the camera.
    EXPECT_FLOAT_EQ(node->nodeToWorld(Point(0, 0)).x, 80.0f);
    node->clearCameraMatrix();
    EXPECT_FALSE(node->hasCameraMatrix());
    EXPECT_FLOAT_EQ(node->transform(engine::Mat4::identity()).m[12], 80.0f);
}

// A setter only marks the matrices as out of date, and the next conversion rebuilds what it needs.
// A new setter that fails to mark them would leave conversions working from the old values.
TEST(NodeTransform, DirtyFlagsRebuildTheCachedTransformsOnlyWhenSet) {
    RefPtr<Node> node(Node::create());
    node->setPosition(5, 0);
    EXPECT_TRUE(node->isTransformDirty());
    expectNear(node->nodeToParent(Point()), Point(5, 0));
    EXPECT_FALSE(node->isTransformDirty());
    // The inverse is cached apart from the forward matrix and has its own flag, which this first
    // reverse conversion clears.
    expectNear(node->parentToNode(Point(5, 0)), Point());
    EXPECT_FALSE(node->isInverseDirty());
    // One change has to mark both matrices; otherwise the two directions would disagree about
    // where the node is.
    node->setPosition(9, 0);
    EXPECT_TRUE(node->isTransformDirty());
    EXPECT_TRUE(node->isInverseDirty());
}

TEST(NodeTree, RefusesBadChildrenAndFindsByTagAndName) {
    RefPtr<Node> parent(Node::create());
    RefPtr<Node> other(Node::create());
    Node* child = Node::create();
    child->setName("hero");
    // Null, the node itself, a child that already has a parent and an ancestor are all turned away
    // without effect. The counts below show that nothing was added in part.
    parent->addChild(nullptr);
    parent->addChild(parent.get());
    parent->addChild(child, 3, 42);
    other->addChild(child);  // already has a parent
    Node* grandchild = Node::create();
    child->addChild(grandchild);
    // Accepting this would close the ring parent, child, grandchild, parent, and a walk down the
    // tree would not end.
    grandchild->addChild(parent.get());  // an ancestor: would loop
    EXPECT_EQ(grandchild->childCount(), 0u);
    EXPECT_EQ(parent->parent(), nullptr);
    child->removeChild(grandchild);
    EXPECT_EQ(parent->childCount(), 1u);
    EXPECT_EQ(other->childCount(), 0u);
    EXPECT_EQ(parent->childByTag(42), child);
    EXPECT_EQ(parent->childByName("hero"), child);
    EXPECT_EQ(parent->childByName("none"), nullptr);
    EXPECT_EQ(child->zOrder(), 3);
    EXPECT_EQ(child->parent(), parent.get());
    parent->removeChildByTag(42);
    EXPECT_EQ(parent->childCount(), 0u);
    EXPECT_EQ(child->parent(), nullptr);  // still alive: the release pool holds it until the frame ends
}

// Records visits and draws in one shared list.
class Probe : public Node {
public:
    // The log is set before anything else can call a hook. The returned probe is held by the pool
    // alone until it is added to a parent or kept in a RefPtr.
    static Probe* create(std::vector<std::string>* log, const std::string& name) {
        auto* probe = new Probe;
        probe->log_ = log;
        probe->setName(name);
        probe->autorelease();
        return probe;
    }
    void draw() override { log_->push_back(name()); }
    // As in the other hooks, the line is written before the base call. The base passes the hook on
    // to the children, so a parent's line stands ahead of theirs.
    void onEnter() override {
        log_->push_back("enter " + name());
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        log_->push_back("finish " + name());
        Node::onEnterTransitionDidFinish();
    }
    void onExit() override {
        log_->push_back("exit " + name());
        Node::onExit();
    }
    void cleanup() override {
        log_->push_back("cleanup " + name());
        Node::cleanup();
    }

protected:
    // Not owned, and used without a null check. Protected so that the subclasses below can set it
    // in their own create().
    std::vector<std::string>* log_ = nullptr;
};

class NodeDrawing : public enginetest::DirectorFixture {};

TEST_F(NodeDrawing, DrawsByZThenListOrderWithNegativeZBeforeTheParent) {
    std::vector<std::string>& drawn = log_;
    RefPtr<Probe> root(Probe::create(&drawn, "root"));
    root->addChild(Probe::create(&drawn, "a0"), 0);
    root->addChild(Probe::create(&drawn, "b-1"), -1);
    root->addChild(Probe::create(&drawn, "c0"), 0);
    root->addChild(Probe::create(&drawn, "d-5"), -5);
    root->addChild(Probe::create(&drawn, "e2"), 2);
    root->visit(engine::Mat4::identity());
    // Negative z comes before the parent, lowest first, then the parent, then the rest by rising
    // z. a0 and c0 share z 0 and keep the order in which they were added.
    EXPECT_EQ(drawn, (std::vector<std::string>{"d-5", "b-1", "root", "a0", "c0", "e2"}));
}

TEST_F(NodeDrawing, DrawOrderNumbersComeFromOneCounterTakenBeforeTheVisibilityTest) {
    std::vector<std::string>& drawn = log_;
    RefPtr<Probe> root(Probe::create(&drawn, "root"));
    Probe* hidden = Probe::create(&drawn, "hidden");
    Probe* undrawn = Probe::create(&drawn, "undrawn");
    Probe* shown = Probe::create(&drawn, "shown");
    hidden->addChild(Probe::create(&drawn, "under-hidden"));
    hidden->setVisible(false);
    undrawn->setDrawEnabled(false);
    root->addChild(hidden);
    root->addChild(undrawn);
    root->addChild(shown);
    // Only looks at the counter without using up a number, since the root then gets this same
    // value.
    const int first = Node::nextDrawOrder();
    root->visit(engine::Mat4::identity());
    EXPECT_EQ(root->drawOrder(), first);
    // A hidden node still uses up a number, but its child does not: the visit stops there, so
    // undrawn follows at first + 2. A node with drawing switched off takes its number as well and
    // only leaves out draw().
    EXPECT_EQ(hidden->drawOrder(), first + 1);
    EXPECT_EQ(undrawn->drawOrder(), first + 2);
    EXPECT_EQ(shown->drawOrder(), first + 3);
    EXPECT_EQ(Node::nextDrawOrder(), first + 4);
    EXPECT_EQ(drawn, (std::vector<std::string>{"root", "shown"}));
    root->visit(engine::Mat4::identity());
    EXPECT_EQ(root->drawOrder(), first + 4);  // never reset
}

// A skipped subtree draws none of itself, yet takes the orders its visit would have, so what is
// drawn after it still orders after it; visited directly, the node draws.
TEST_F(NodeDrawing, ASkippedSubtreeTakesItsDrawOrdersAndDrawsNothing) {
    std::vector<std::string>& drawn = log_;
    RefPtr<Probe> root(Probe::create(&drawn, "root"));
    Probe* skipped = Probe::create(&drawn, "skipped");
    Probe* below = Probe::create(&drawn, "below");
    Probe* above = Probe::create(&drawn, "above");
    Probe* hiddenUnder = Probe::create(&drawn, "hidden-under");
    Probe* shown = Probe::create(&drawn, "shown");
    skipped->addChild(above, 1);
    skipped->addChild(below, -1);
    above->addChild(hiddenUnder);
    hiddenUnder->addChild(Probe::create(&drawn, "under-hidden"));
    hiddenUnder->setVisible(false);
    root->addChild(skipped);
    root->addChild(shown);
    skipped->setDrawSkipped(true);
    const int first = Node::nextDrawOrder();
    root->visit(engine::Mat4::identity());
    EXPECT_EQ(drawn, (std::vector<std::string>{"root", "shown"}));
    // The number is taken on arrival, before the child with negative z, although that child is
    // drawn first. Numbers thus follow the order of visits and not strictly that of draws.
    EXPECT_EQ(skipped->drawOrder(), first + 1);
    EXPECT_EQ(below->drawOrder(), first + 2);
    EXPECT_EQ(above->drawOrder(), first + 3);
    EXPECT_EQ(hiddenUnder->drawOrder(), first + 4);
    EXPECT_EQ(shown->drawOrder(), first + 5) << "a hidden node's children take no orders, as in a visit";
    drawn.clear();
    // The flag is still set here. It counts when a parent walks its children, not when the node is
    // visited directly, so a skipped subtree can still be drawn separately.
    skipped->visit(engine::Mat4::identity());
    EXPECT_EQ(drawn, (std::vector<std::string>{"below", "skipped", "above"}));
    drawn.clear();
    skipped->setDrawSkipped(false);
    root->visit(engine::Mat4::identity());
    EXPECT_EQ(drawn, (std::vector<std::string>{"root", "below", "skipped", "above", "shown"}));
}

TEST_F(NodeDrawing, InPlaceReordersSurviveAFrameUntilZChanges) {
    std::vector<std::string>& drawn = log_;
    engine::Scene* scene = runScene();
    Probe* a = Probe::create(&drawn, "a");
    Probe* b = Probe::create(&drawn, "b");
    Probe* c = Probe::create(&drawn, "c");
    scene->addChild(a);
    scene->addChild(b);
    scene->addChild(c);
    frames(1);
    // Drops the enter, finish and draw lines of the first frame, so only what follows the edit is
    // compared.
    drawn.clear();
    auto& list = scene->children();
    std::swap(list[0], list[2]);  // c b a
    // Holds a reference while the entry is out of the list, so taking b out and putting it back
    // cannot free it.
    RefPtr<Node> moved = list[1];
    list.erase(list.begin() + 1);
    list.insert(list.begin(), moved);  // b c a
    frames(1);
    EXPECT_EQ(drawn, (std::vector<std::string>{"b", "c", "a"}));
    drawn.clear();
    frames(1);
    EXPECT_EQ(drawn, (std::vector<std::string>{"b", "c", "a"}));
    drawn.clear();
    // The sort starts from the hand-made order b c a, so moving b to z 1 gives c a b. Going back
    // to the order of adding would give a c b.
    scene->reorderChild(b, 1);  // a z change re-sorts, stably
    frames(1);
    EXPECT_EQ(drawn, (std::vector<std::string>{"c", "a", "b"}));
}

TEST_F(NodeDrawing, VisitPassesTheModelViewDown) {
    RefPtr<Node> root(Node::create());
    root->setPosition(100, 0);
    Node* child = Node::create();
    child->setPosition(0, 7);
    root->addChild(child);
    root->visitUnder(engine::Mat4::scaling(2, 2, 1));
    // Worked from the inside out: (1, 1) plus (0, 7) is (1, 8), plus (100, 0) is (101, 8), and the
    // outer scale doubles it to (202, 16).
    expectNear(child->modelViewMatrix().transformPoint(Point(1, 1)), Point(202, 16));
}

class NodeLifeCycle : public enginetest::DirectorFixture {};

TEST_F(NodeLifeCycle, EntersChildrenFirstAndExitsOnRemoval) {
    std::vector<std::string>& log = log_;
    engine::Scene* scene = runScene();
    Probe* parent = Probe::create(&log, "parent");
    parent->addChild(Probe::create(&log, "child"));
    // The scene is already running, so the add itself runs the hooks, with no frame between. The
    // whole subtree enters before any of it gets the finish hook.
    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"enter parent", "enter child", "finish parent", "finish child"}));
    log.clear();
    // Removal drops the tree's reference. This one keeps the parent for adding again whatever the
    // pool does.
    RefPtr<Probe> keep(parent);
    parent->removeFromParentAndCleanup(false);
    EXPECT_EQ(log, (std::vector<std::string>{"exit parent", "exit child"}));
    EXPECT_FALSE(parent->isRunning());
    log.clear();
    scene->addChild(parent);
    // Cleanup is a second pass over the subtree, begun only after all of it has exited.
    parent->removeFromParentAndCleanup(true);
    EXPECT_EQ(log, (std::vector<std::string>{"enter parent", "enter child", "finish parent", "finish child",
                                             "exit parent", "exit child", "cleanup parent", "cleanup child"}));
}

// Adds a sibling while its parent is entering.
class AddingProbe : public Probe {
public:
    static AddingProbe* create(std::vector<std::string>* log) {
        auto* probe = new AddingProbe;
        probe->log_ = log;
        probe->setName("adder");
        probe->autorelease();
        return probe;
    }
    // Calls the base first, so its own enter is complete before the sibling is added. The new
    // child goes into the very list the parent may be walking at that moment. The flag stops a
    // second enter from adding another one.
    void onEnter() override {
        Probe::onEnter();
        if (parent() && !added_) {
            added_ = true;
            parent()->addChild(Probe::create(log_, "late"));
        }
    }

private:
    bool added_ = false;
};

TEST_F(NodeLifeCycle, ChildrenAddedWhileTheParentEntersAreEnteredOnce) {
    std::vector<std::string>& log = log_;
    engine::Scene* scene = runScene();
    Probe* parent = Probe::create(&log, "parent");
    parent->addChild(AddingProbe::create(&log));
    scene->addChild(parent);
    // The late child could be entered twice, by the add and by the parent's walk over its
    // children, or missed by both. Exactly one enter and one finish line is right.
    EXPECT_EQ(log, (std::vector<std::string>{"enter parent", "enter adder", "enter late", "finish parent",
                                             "finish adder", "finish late"}));
    EXPECT_EQ(parent->childCount(), 2u);
}

TEST_F(NodeLifeCycle, ScenesAndLayersStartAtWindowSizeWithAnchorZero) {
    // Set before the nodes are made, because they take the window size in points when created: 720
    // × 1280 at factor 2 is 360 × 640.
    director().setContentScaleFactor(2.0f);
    engine::Layer* layer = engine::Layer::create();
    EXPECT_EQ(layer->contentSize(), Size(360, 640));
    EXPECT_EQ(layer->anchorPoint(), Point(0, 0));
    EXPECT_EQ(engine::Scene::create()->contentSize(), Size(360, 640));
}

}  // namespace

namespace {

// Code that leaves a property unset relies on these values, so a changed default reaches every
// such node.
TEST(NodeHooks, NewNodesStartNeutral) {
    RefPtr<Node> node(Node::create());
    EXPECT_EQ(node->name(), "");
    EXPECT_EQ(node->timelineDepth(), 0);
    EXPECT_EQ(node->tag(), -1);
    EXPECT_EQ(node->zOrder(), 0);
    EXPECT_TRUE(node->isVisible());
    EXPECT_TRUE(node->isDrawEnabled());
    EXPECT_EQ(node->userObject(), nullptr);
    EXPECT_EQ(node->anchorPoint(), Point(0, 0));
    EXPECT_EQ(node->scaleX(), 1.0f);
    EXPECT_EQ(node->scaleY(), 1.0f);
    EXPECT_FALSE(node->isRunning());
    EXPECT_EQ(node->parent(), nullptr);
}

// Add, reorder, visit and removal are the steps that work with z. If the two numbers shared
// storage, the depth would come back as 4 or −2.
TEST(NodeHooks, TheTimelineDepthIsNeverTouchedByTheEngine) {
    const int kUnset = 2147483646;
    RefPtr<Node> parent(Node::create());
    Node* child = Node::create();
    child->setTimelineDepth(kUnset);
    parent->addChild(child, 4);
    parent->reorderChild(child, -2);
    parent->visit(engine::Mat4::identity());
    child->removeFromParentAndCleanup(false);
    EXPECT_EQ(child->timelineDepth(), kUnset);
    EXPECT_EQ(child->zOrder(), -2);  // z is a different number
}

TEST(NodeHooks, TheUserObjectIsRetainedUntilReplaced) {
    RefPtr<Node> node(Node::create());
    RefPtr<engine::Object> first = RefPtr<engine::Object>::adopt(new engine::Object);
    RefPtr<engine::Object> second = RefPtr<engine::Object>::adopt(new engine::Object);
    node->setUserObject(first.get());
    EXPECT_EQ(first->retainCount(), 2u);
    // Repeating the call must neither add a reference, which would leak the object, nor drop one,
    // which could free it too early.
    node->setUserObject(first.get());  // the same again changes nothing
    EXPECT_EQ(first->retainCount(), 2u);
    node->setUserObject(second.get());
    EXPECT_EQ(first->retainCount(), 1u);
    EXPECT_EQ(node->userObject(), second.get());
    node->setUserObject(nullptr);
    EXPECT_EQ(second->retainCount(), 1u);
}

// Counts its own timer fires.
class TimedProbe : public Probe {
public:
    static TimedProbe* create(std::vector<std::string>* log, const std::string& name) {
        auto* probe = new TimedProbe;
        probe->log_ = log;
        probe->setName(name);
        probe->autorelease();
        return probe;
    }
    // Its address serves twice, as the callback given to schedule() and as the key that
    // isScheduled() looks up.
    void tick(float) { ++ticks; }
    int ticks = 0;
};

TEST_F(NodeLifeCycle, RemovingAllChildrenExitsThemAndCleansUpOnlyWhenAsked) {
    std::vector<std::string>& log = log_;
    engine::Scene* scene = runScene();
    Node* parent = Node::create();
    scene->addChild(parent);
    // Once removed from the parent, a and b would be freed when the pool drains in the next
    // frames; these references keep them for the second half.
    RefPtr<TimedProbe> a(TimedProbe::create(&log, "a"));
    RefPtr<TimedProbe> b(TimedProbe::create(&log, "b"));
    parent->addChild(a.get());
    parent->addChild(b.get());
    a->schedule(&TimedProbe::tick, 0.0f);
    // 60 points in 1 second is one point for each 1/60 s frame, which makes the position a count
    // of the frames the action ran.
    a->runAction(engine::MoveBy::create(1.0f, Point(60, 0)));
    log.clear();

    // Without cleanup the timer and the action stay attached but are paused, so the node can
    // return to the stage and carry on.
    parent->removeAllChildren(false);
    EXPECT_EQ(log, (std::vector<std::string>{"exit a", "exit b"}));
    EXPECT_EQ(parent->childCount(), 0u);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(a->runningActionCount(), 1u);
    EXPECT_TRUE(a->isScheduled(&TimedProbe::tick));
    frames(3);
    EXPECT_EQ(a->ticks, 0);  // paused off stage
    expectNear(a->position(), Point());

    scene->addChild(a.get());
    scene->addChild(b.get());
    frames(2);
    EXPECT_EQ(a->ticks, 1);  // the count starts on the first frame back; the second fires
    // The action moves on both frames, 2 × 1 point, whereas the timer spends the first one
    // starting. The three frames off stage add nothing.
    expectNear(a->position(), Point(2, 0));
    log.clear();

    scene->removeAllChildren(true);
    // Each child is exited and cleaned up before the next one is touched, unlike the removal of a
    // single subtree, which exits as a whole first. Cleanup is what drops the action and the
    // timer.
    EXPECT_EQ(log, (std::vector<std::string>{"exit a", "cleanup a", "exit b", "cleanup b"}));
    EXPECT_EQ(a->runningActionCount(), 0u);
    EXPECT_FALSE(a->isScheduled(&TimedProbe::tick));
}

}  // namespace
