#pragma once

#include "engine/base/Color4B.h"
#include "engine/base/Point.h"

namespace engine {
class CallWithObject;
class Node;
class Object;
}

/// Size, position, hit-test and colour-probe operations on engine nodes. Every operation accepts
/// a null node and answers 0, false or transparent black.
///
/// The draw-order number the game reads is the engine's: each node takes the next value of one
/// process-wide counter at the start of its visit, before its visibility is tested
/// (`getDrawOrder`).
class NodeUtil {
public:
    static float getX(const engine::Node* node);
    static float getY(const engine::Node* node);
    /// Nothing when the value is unchanged; otherwise through the node's position setter, which
    /// marks the transform and its inverse dirty.
    static void setX(engine::Node* node, float x);
    static void setY(engine::Node* node, float y);
    /// Content size times scale.
    static float getWidth(const engine::Node* node);
    static float getHeight(const engine::Node* node);
    /// Scales the node to the size; nothing when the content width (height) is 0.
    static void setWidth(engine::Node* node, float width);
    static void setHeight(engine::Node* node, float height);
    static void release(engine::Node* node);
    static int getDrawOrder(const engine::Node* node);
    /// The second drawing switch beside visibility: an undrawn node keeps its place, its
    /// timeline and its touches, whatever the timeline does to its visibility.
    static void setDrawEnabled(engine::Node* node, bool enabled);
    static bool isDrawEnabled(const engine::Node* node);
    /// Shows the node when the object is not null (the delayed call that shows a node again).
    static void setVisibleWithObject(engine::Node* node, engine::Object* object);
    /// An action that makes that call on its node when it runs (the node and object retained).
    static engine::CallWithObject* visibleWithObjectAction(engine::Node* node, engine::Object* object);
    /// Whether a world point lies inside the node's content rectangle.
    static bool hitTest(const engine::Node* node, const engine::Point& worldPoint);
    /// The colour of the node's own drawing (children left out) at a world point, read from a
    /// shared 32 x 32 render texture; needs a GL context. Transparent when nothing can be drawn.
    static engine::Color4B getColorAt(engine::Node* node, const engine::Point& worldPoint);
    /// Development check of enter handlers: marks the node and all its descendants;
    /// `testOnEnter` on a marked node checks that every child was entered, then clears the marks.
    static void prepareTestOnEnter(engine::Node* node);
    static void testOnEnter(engine::Node* node);
    static bool isAwaitingEnterTest(const engine::Node* node);
};
