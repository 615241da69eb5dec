/*
 * Keeps the scene tree and drives it: adding, removing, entering, drawing and converting points
 * all walk from parent to child or back. Geometry setters just store values and mark two cached
 * transforms stale; the next reader rebuilds them. A visit takes a draw order, computes the
 * model-view, then recurses with it. Timers and actions live in the scheduler and action manager
 * owned by the director, with the node as their key, and they are paused or resumed as the node
 * exits or enters. Hooks may edit the tree, so walks that call them hold references, iterate over
 * copies or re-check the list.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/MatrixStack.h"
#include "engine/input/Touch.h"

namespace engine {

namespace {
// Process-wide and never reset: the kit compares draw orders across frames and trees. Unsigned,
// so that hours of visits wrap to negative numbers instead of overflowing.
unsigned g_drawOrderCounter = 0;
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;
Node::VisitObserver g_visitEnter = nullptr;
Node::VisitObserver g_visitLeave = nullptr;
}  // namespace

Node* Node::create() {
    return engine::create(new (std::nothrow) Node, [](Node* node) { return node->init(); });
}

Node::Node() = default;

Node::~Node() {
    // A child retained elsewhere outlives this node, and its parent pointer is a raw one, so it
    // has to be cleared here.
    for (auto& child : children_) child->parent_ = nullptr;
    // Nothing may call a dead node: drop whatever is still scheduled or running on it.
    scheduler().unscheduleAllForTarget(this);
    Director::shared().actionManager().removeAllActionsFromTarget(this);
}

bool Node::init() { return true; }

// Peeks without advancing: after a node has taken order 7 this answers 8, and the next visited
// node gets 8.
int Node::nextDrawOrder() { return static_cast<int>(g_drawOrderCounter); }

Scheduler& Node::scheduler() { return Director::shared().scheduler(); }

void Node::setPosition(const Point& position) {
    position_ = position;
    transformDirty_ = inverseDirty_ = true;
}

void Node::setScale(float scale) {
    scaleX_ = scaleY_ = scale;
    transformDirty_ = inverseDirty_ = true;
}

void Node::setScaleX(float scale) {
    scaleX_ = scale;
    transformDirty_ = inverseDirty_ = true;
}

void Node::setScaleY(float scale) {
    scaleY_ = scale;
    transformDirty_ = inverseDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = inverseDirty_ = true;
}

void Node::setAnchorPoint(const Point& anchor) {
    anchor_ = anchor;
    transformDirty_ = inverseDirty_ = true;
}

void Node::setContentSize(const Size& size) {
    size_ = size;
    transformDirty_ = inverseDirty_ = true;
}

// A null child gets harmless defaults here and in the next overload, and is refused in the last
// one, where all three meet.
void Node::addChild(Node* child) { addChild(child, child ? child->z_ : 0); }

void Node::addChild(Node* child, int z) { addChild(child, z, child ? child->tag_ : -1); }

void Node::addChild(Node* child, int z, int tag) {
    if (!child || child == this) return;
    if (child->parent_) {
        log(LogPriority::Warn, "addChild: the node already has a parent");
        return;
    }
    // An ancestor under its own descendant would make a loop that every visit follows for ever.
    for (const Node* above = parent_; above; above = above->parent_) {
        if (above == child) {
            log(LogPriority::Warn, "addChild: the node is an ancestor of its new parent");
            return;
        }
    }
    child->tag_ = tag;
    insertChild(child, z);
    // A child joining a running tree gets both hooks at once. Under a node that is not yet running
    // it waits, and enters together with that node.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int z) {
    reorderDirty_ = true;
    child->z_ = z;
    child->parent_ = this;
    children_.emplace_back(child);
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    // The vector stays as it is until the next sort, so changing z during a walk over the children
    // does not move elements under it.
    reorderDirty_ = true;
    child->z_ = z;
}

void Node::setZOrder(int z) {
    if (parent_) {
        // Goes through the parent because the list to re-sort is the parent's, and its
        // reorderChild may be overridden. With no parent the value is just stored for a later add.
        parent_->reorderChild(this, z);
    } else {
        z_ = z;
    }
}

// Searches direct children and answers the first match in list order. Since -1 is the default tag,
// asking for -1 finds the first untagged child.
Node* Node::childByTag(int tag) const {
    for (const auto& child : children_) {
        if (child->tag_ == tag) return child.get();
    }
    return nullptr;
}

Node* Node::childByName(const std::string& name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) return child.get();
    }
    return nullptr;
}

void Node::detachChild(std::size_t index, bool cleanup) {
    RefPtr<Node> child = children_[index];  // alive until its hooks have run
    if (running_ && child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // The hooks may have changed the list; find the child again.
    auto found = std::find_if(children_.begin(), children_.end(),
                              [&child](const RefPtr<Node>& c) { return c.get() == child.get(); });
    // If a hook has already removed the child, nothing is touched here: it may have a new parent
    // by now, and clearing parent_ would cut that link.
    if (found != children_.end()) {
        child->parent_ = nullptr;
        children_.erase(found);
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = childByTag(tag)) removeChild(child, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, so this node can be destroyed by the time the call
    // returns; callers must not use it afterwards without a reference of their own.
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    std::vector<RefPtr<Node>> children;
    // Taking the list out first means the hooks see an empty node. A child they add goes into the
    // fresh list and is not removed by this loop.
    children.swap(children_);
    for (auto& child : children) {
        if (running_ && child->running_) child->onExit();
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
    }
}

void Node::sortAllChildren() {
    if (!reorderDirty_) return;
    std::stable_sort(children_.begin(), children_.end(),
                     [](const RefPtr<Node>& a, const RefPtr<Node>& b) { return a->z_ < b->z_; });
    // Cleared after sorting, so later visits cost nothing here and keep any order set by hand
    // through children().
    reorderDirty_ = false;
}

void Node::visit() {
    // A copy: overrides may push the stack, which can move the element a reference would point at.
    const Mat4 parent = MatrixStack::modelView().top();
    visit(parent);
}

void Node::visit(const Mat4& parentModelView) {
    takeDrawOrder();
    visitTree(parentModelView);
}

void Node::takeDrawOrder() { drawOrder_ = static_cast<int>(g_drawOrderCounter++); }

void Node::visitTree(const Mat4& parentModelView) {
    if (!visible_ || !drawEnabled_) return;
    RefPtr<Node> self(this);  // a draw hook may remove the node from its parent
    // Read before the enter hook runs, so a node whose visit has begun ends with the matching
    // observer even if the pair is replaced in between.
    const VisitObserver leave = g_visitLeave;
    if (g_visitEnter) g_visitEnter(*this);
    // Stored before anything draws: draw() can read it as a member, the children receive it as
    // their parent matrix, and code using the shared stack finds the same matrix on top until the
    // pop.
    modelView_ = transform(parentModelView);
    MatrixStack& stack = MatrixStack::modelView();
    stack.push(modelView_);
    sortAllChildren();
    // One index serves both loops, so the second goes on where the negative z values end. With z
    // of -1, 0 and 2, the first child is visited, then this node draws, then the other two. The
    // size is read again at each step because hooks may change the list.
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) {
        RefPtr<Node> child = children_[i];
        if (child->drawSkipped_) child->takeDrawOrders();
        else child->visit(modelView_);
    }
    draw();
    for (; i < children_.size(); ++i) {
        RefPtr<Node> child = children_[i];
        if (child->drawSkipped_) child->takeDrawOrders();
        else child->visit(modelView_);
    }
    stack.pop();
    if (leave) leave(*this);
}

// Must hand out numbers exactly as a visit does: the node first, then its sorted children, and
// none below a hidden node. Otherwise skipping a subtree would shift the orders of everything
// visited after it.
void Node::takeDrawOrders() {
    takeDrawOrder();
    if (!visible_ || !drawEnabled_) return;
    sortAllChildren();
    for (const RefPtr<Node>& child : children_) child->takeDrawOrders();
}

void Node::setVisitObservers(VisitObserver enter, VisitObserver leave) {
    g_visitEnter = enter;
    g_visitLeave = leave;
}

Mat4 Node::transform(const Mat4& parentModelView) {
    const Mat4 own = parentModelView * Mat4::fromAffine(nodeToParentTransform());
    if (!hasCamera_) return own;
    // The camera looks at the node about its anchor point.
    const Point anchor = anchorPointInPoints();
    // Read from right to left: the anchor moves to the origin, the camera applies there, and the
    // anchor moves back. An identity camera therefore leaves the node's own transform unchanged.
    return own * Mat4::translation(anchor.x, anchor.y, 0) * camera_ * Mat4::translation(-anchor.x, -anchor.y, 0);
}

void Node::setCameraMatrix(const Mat4& camera) {
    camera_ = camera;
    hasCamera_ = true;
}

void Node::clearCameraMatrix() {
    camera_ = Mat4::identity();
    hasCamera_ = false;
}

AffineTransform Node::nodeToParentTransform() const {
    if (transformDirty_) {
        // T(position) · R(clockwise) · S(scale) · T(−anchor in points)
        const float radians = rotation_ * kDegreesToRadians;
        const float cs = std::cos(radians);
        const float sn = std::sin(radians);
        AffineTransform t;
        t.a = cs * scaleX_;
        t.b = -sn * scaleX_;
        t.c = sn * scaleY_;
        t.d = cs * scaleY_;
        const Point ap = anchorPointInPoints();
        // Chooses the translation that lands the anchor on position_. With position (100, 50),
        // scale 2, no rotation, size 10 by 20 and anchor (0.5, 0.5), the anchor is (5, 10) in
        // points, so tx = 100 - 10 = 90 and ty = 50 - 20 = 30; the point (5, 10) then maps to
        // (100, 50).
        t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
        t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
        transform_ = t;
        transformDirty_ = false;
    }
    return transform_;
}

AffineTransform Node::parentToNodeTransform() const {
    // The inverse needs its own flag: reading the forward transform clears the other one, which
    // would otherwise hide that the inverse is still stale.
    if (inverseDirty_) {
        inverse_ = nodeToParentTransform().inverted();
        inverseDirty_ = false;
    }
    return inverse_;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Walks up to the root, applying the node's transform first and each ancestor's after it.
    // Nothing is cached for the whole chain, so the cost grows with depth on every call.
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->nodeToParentTransform());
    return t;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }

Point Node::nodeToWorld(const Point& p) const { return nodeToWorldTransform().apply(p); }

Point Node::worldToNode(const Point& p) const { return worldToNodeTransform().apply(p); }

// With size 100 by 40 and anchor (0.5, 0.5), passing (0, 0) converts the node point (50, 20).
Point Node::nodeToWorldAR(const Point& p) const { return nodeToWorld(p + anchorPointInPoints()); }

Point Node::worldToNodeAR(const Point& p) const { return worldToNode(p) - anchorPointInPoints(); }

Point Node::touchToNode(const Touch* touch) const { return touch ? worldToNode(touch->location()) : Point(); }

Point Node::touchToNodeAR(const Touch* touch) const { return touch ? worldToNodeAR(touch->location()) : Point(); }

Rect Node::boundingBox() const {
    // Covers this node's own content size; children reaching outside it do not widen the box.
    return nodeToParentTransform().apply(Rect(0, 0, size_.width, size_.height));
}

void Node::onEnter() {
    RefPtr<Node> self(this);
    const std::vector<RefPtr<Node>> children = children_;
    for (const auto& child : children) {
        // An earlier child's hook may have moved this one away or already entered it, hence both
        // checks.
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
    // Wakes what was scheduled or run before entering, since it was added paused while running_
    // was false. Once the flag is set, new timers and actions start unpaused.
    resumeAll();
    running_ = true;
    // Children added by the hooks above, while this node was not yet running; their
    // onEnterTransitionDidFinish comes with this node's own.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        RefPtr<Node> child = children_[i];
        if (!child->running_) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    const std::vector<RefPtr<Node>> children = children_;
    for (const auto& child : children) {
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExit() {
    RefPtr<Node> self(this);
    pauseAll();
    // Cleared before the children exit, so a child added by one of their hooks is not entered into
    // a node that is leaving.
    running_ = false;
    const std::vector<RefPtr<Node>> children = children_;
    for (const auto& child : children) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
}

void Node::cleanup() {
    RefPtr<Node> self(this);
    stopAllActions();
    unscheduleAll();
    const std::vector<RefPtr<Node>> children = children_;
    for (const auto& child : children) child->cleanup();
}

void Node::scheduleUpdateWithPriority(int priority) {
    // The callback holds a bare pointer to this node, which is why the destructor unschedules
    // everything. The last argument starts it paused while the node is not running.
    scheduler().scheduleUpdate(this, [this](float dt) { update(dt); }, priority, !running_);
}

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::schedule(const std::string& key, Scheduler::Callback callback, float interval, unsigned repeat,
                    float delay) {
    scheduler().schedule(this, key, std::move(callback), interval, repeat, delay, !running_);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(this, key); }

void Node::unscheduleAll() { scheduler().unscheduleAllForTarget(this); }

void Node::pauseAll() {
    scheduler().pauseTarget(this);
    Director::shared().actionManager().pauseTarget(this);
}

void Node::resumeAll() {
    scheduler().resumeTarget(this);
    Director::shared().actionManager().resumeTarget(this);
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    Director::shared().actionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { Director::shared().actionManager().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { Director::shared().actionManager().removeAction(action); }

void Node::stopActionByTag(int tag) { Director::shared().actionManager().removeActionByTag(tag, this); }

Action* Node::actionByTag(int tag) const {
    // The cast lets a const lookup use this node as the manager's key.
    return Director::shared().actionManager().actionByTag(tag, const_cast<Node*>(this));
}

std::size_t Node::runningActionCount() const {
    return Director::shared().actionManager().runningActionCount(const_cast<Node*>(this));
}

}  // namespace engine
