#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Mat4.h"
#include "engine/base/Object.h"
#include "engine/base/Point.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/core/Scheduler.h"

namespace engine {

class Action;
class Sprite;
class Touch;

/// An element of the scene tree: a transform, children, schedules and actions.
///
/// Children are retained and drawn in order of z, then list order; a negative z draws before the
/// node's own `draw`. The list is re-sorted (stable, by z) only after an add or a z change, so
/// code may swap or move children in place through `children()` without touching z. A node that
/// is not running (not in the running scene) keeps its timers and actions paused until `onEnter`.
class Node : public Object {
public:
    static Node* create();
    Node();
    ~Node() override;
    /// Called by `create()`; subclasses set themselves up here and answer false on failure.
    virtual bool init();

    // Identity
    void setName(const std::string& name) { name_ = name; }
    const std::string& name() const { return name_; }
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }
    /// A depth the game keeps beside z; the engine never reads or changes it.
    void setTimelineDepth(int depth) { timelineDepth_ = depth; }
    int timelineDepth() const { return timelineDepth_; }
    /// The value of the process-wide visit counter taken when this node was last visited.
    int drawOrder() const { return drawOrder_; }
    /// The next value the visit counter hands out.
    static int nextDrawOrder();
    /// Marks the root of one stacked page for touches (a page, a popup, a HUD over them): what
    /// another such layer draws over a control takes its touches there, what the control's own
    /// layer draws over it (a caption, a badge) does not (`TouchCover`). Off at creation.
    void setTouchLayer(bool layer) { touchLayer_ = layer; }
    bool isTouchLayer() const { return touchLayer_; }

    // Geometry (the setters are virtual so that batched nodes can mark their quads dirty)
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& position() const { return position_; }
    void setPositionX(float x) { setPosition(Point(x, position_.y)); }
    void setPositionY(float y) { setPosition(Point(position_.x, y)); }
    float positionX() const { return position_.x; }
    float positionY() const { return position_.y; }
    /// Both axes.
    virtual void setScale(float scale);
    /// The x scale (equal to y unless set apart).
    float scale() const { return scaleX_; }
    virtual void setScaleX(float scale);
    virtual void setScaleY(float scale);
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    /// Degrees, clockwise.
    virtual void setRotation(float degrees);
    float rotation() const { return rotation_; }
    /// Normalised: (0,0) bottom-left, (1,1) top-right of the content.
    virtual void setAnchorPoint(const Point& anchor);
    const Point& anchorPoint() const { return anchor_; }
    Point anchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
    virtual void setContentSize(const Size& size);
    const Size& contentSize() const { return size_; }

    // Visibility: a node is drawn only when both switches are on.
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    /// Drawing only: layout, actions, timelines and hit tests ignore it.
    void setDrawEnabled(bool enabled) { drawEnabled_ = enabled; }
    bool isDrawEnabled() const { return drawEnabled_; }
    /// For a subtree that a later opaque draw wholly paints over: its parent's visit takes the
    /// draw orders the subtree's visit would, so touches are judged as if it drew, and draws none
    /// of it. Only a parent's visit reads it: the node visited directly draws. Off at creation.
    void setDrawSkipped(bool skipped) { drawSkipped_ = skipped; }
    bool isDrawSkipped() const { return drawSkipped_; }

    // Tree
    /// Adds with the child's own z (or `z`) and keeps the child's tag unless one is given. Null, a
    /// child that already has a parent, the node itself and its ancestors are refused.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int z);
    virtual void addChild(Node* child, int z, int tag);
    /// Changes the child's z; the list is re-sorted at the next visit.
    virtual void reorderChild(Node* child, int z);
    /// Moves within the parent's order (`reorderChild` on the parent).
    void setZOrder(int z);
    int zOrder() const { return z_; }
    Node* parent() const { return parent_; }
    Node* childByTag(int tag) const;
    Node* childByName(const std::string& name) const;
    /// The ordered child list itself; swap, insert and move elements in place to reorder.
    std::vector<RefPtr<Node>>& children() { return children_; }
    const std::vector<RefPtr<Node>>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    /// Exits a running child and, with `cleanup`, stops its actions and timers recursively.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParentAndCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeAllChildren(bool cleanup = true);
    /// Stable sort by z when an add or z change is pending.
    void sortAllChildren();
    void setReorderChildDirty(bool dirty) { reorderDirty_ = dirty; }

    // Drawing
    /// Takes the draw order, then (when visible and drawn) applies `transform`, visits the
    /// children with z < 0, calls `draw`, then visits the rest.
    virtual void visit(const Mat4& parentModelView);
    /// False for a node whose visit draws its children elsewhere or not at all (into a texture of
    /// its own, as instances of other nodes): what they would cover on the window is not known.
    virtual bool drawsChildrenInPlace() const { return true; }
    /// What the frame's walks ask of every node, answered by the node's class instead of a cast
    /// at each node of each frame: the node as a sprite (null for any other), whether it limits
    /// its subtree's pixels to a region (a scissor box, a stencil clip), whether it draws its
    /// sprite descendants itself in one batch.
    virtual Sprite* asSprite() { return nullptr; }
    virtual const Sprite* asSprite() const { return nullptr; }
    virtual bool clipsItsSubtree() const { return false; }
    virtual bool batchesItsSprites() const { return false; }
    /// Visits under the top of the shared model-view stack.
    void visit();
    /// Called as a drawn node's visit begins and ends (its children in between), for meters that
    /// count by layer; null for none. Process-wide.
    using VisitObserver = void (*)(const Node&);
    static void setVisitObservers(VisitObserver enter, VisitObserver leave);
    /// Draws a node owned elsewhere under a chosen matrix (instancing).
    void visitUnder(const Mat4& modelView) { visit(modelView); }
    /// Draws the node itself; nothing here (the render module's nodes draw).
    virtual void draw() {}
    /// The model-view of this node under `parentModelView`.
    virtual Mat4 transform(const Mat4& parentModelView);
    /// A camera: a view matrix applied about the anchor point after the node's own transform,
    /// to its drawing and its children's; drawing only (hit tests and conversions ignore it).
    void setCameraMatrix(const Mat4& camera);
    void clearCameraMatrix();
    bool hasCameraMatrix() const { return hasCamera_; }
    const Mat4& cameraMatrix() const { return camera_; }
    /// The model-view used by the current (or last) visit, for `draw`.
    const Mat4& modelViewMatrix() const { return modelView_; }

    // Transforms
    virtual AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    AffineTransform worldTransform() const { return nodeToWorldTransform(); }
    /// The cached transforms are rebuilt when their flag is set; geometry setters set both.
    void setTransformDirty(bool dirty) { transformDirty_ = dirty; }
    void setInverseDirty(bool dirty) { inverseDirty_ = dirty; }
    bool isTransformDirty() const { return transformDirty_; }
    bool isInverseDirty() const { return inverseDirty_; }
    Point nodeToWorld(const Point& p) const;
    Point worldToNode(const Point& p) const;
    /// Relative to the anchor point rather than the content's bottom-left.
    Point nodeToWorldAR(const Point& p) const;
    Point worldToNodeAR(const Point& p) const;
    Point nodeToParent(const Point& p) const { return nodeToParentTransform().apply(p); }
    Point parentToNode(const Point& p) const { return parentToNodeTransform().apply(p); }
    /// The touch's GL location in node space; (0,0) for a null touch.
    Point touchToNode(const Touch* touch) const;
    Point touchToNodeAR(const Touch* touch) const;
    /// The box around the transformed content rectangle, in the parent's space.
    Rect boundingBox() const;

    // Life cycle (overrides call the base)
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    /// Stops actions and timers, here and in every descendant.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // Schedules
    virtual void update(float dt) {}
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    template <class T>
    void schedule(void (T::*selector)(float), float interval = 0.0f, unsigned repeat = Scheduler::kRepeatForever,
                  float delay = 0.0f) {
        scheduler().schedule(static_cast<Object*>(this), static_cast<Scheduler::Selector>(selector), interval, repeat,
                             delay, !running_);
    }
    template <class T>
    void scheduleOnce(void (T::*selector)(float), float delay) {
        scheduler().scheduleOnce(static_cast<Object*>(this), static_cast<Scheduler::Selector>(selector), delay,
                                 !running_);
    }
    template <class T>
    void unschedule(void (T::*selector)(float)) {
        scheduler().unschedule(static_cast<Object*>(this), static_cast<Scheduler::Selector>(selector));
    }
    template <class T>
    bool isScheduled(void (T::*selector)(float)) const {
        return scheduler().isScheduled(const_cast<Node*>(this), static_cast<Scheduler::Selector>(selector));
    }
    /// A named callback timer.
    void schedule(const std::string& key, Scheduler::Callback callback, float interval = 0.0f,
                  unsigned repeat = Scheduler::kRepeatForever, float delay = 0.0f);
    void unschedule(const std::string& key);
    /// Timers and the update.
    void unscheduleAll();
    /// Pauses or resumes timers, the update and actions.
    void pauseAll();
    void resumeAll();

    // Actions
    /// Runs the action on this node; it waits while the node is not running. Answers the action.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* actionByTag(int tag) const;
    std::size_t runningActionCount() const;

protected:
    static Scheduler& scheduler();
    /// The two halves of `visit`, for nodes that draw their content their own way: the draw
    /// order is taken first, then (when visible and drawn) the transform, children and `draw`.
    void takeDrawOrder();
    void visitTree(const Mat4& parentModelView);

private:
    void insertChild(Node* child, int z);
    /// The draw orders of a visit of the subtree, in its order, drawing nothing.
    void takeDrawOrders();
    void detachChild(std::size_t index, bool cleanup);

    std::string name_;
    Point position_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    Point anchor_;
    Size size_;
    int z_ = 0;
    int tag_ = -1;
    int timelineDepth_ = 0;
    int drawOrder_ = 0;
    bool visible_ = true;
    bool drawEnabled_ = true;
    bool drawSkipped_ = false;
    bool touchLayer_ = false;
    bool running_ = false;
    bool reorderDirty_ = false;
    mutable bool transformDirty_ = true;
    mutable bool inverseDirty_ = true;
    mutable AffineTransform transform_;
    mutable AffineTransform inverse_;
    Mat4 modelView_;
    Mat4 camera_;
    bool hasCamera_ = false;
    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
};

}  // namespace engine
