#pragma once

#include "engine/base/Point.h"

namespace engine {

class Node;

/// Tells whether a control is what a finger meets where it lands: a touch belongs to the topmost
/// thing drawn there, so a control under another layer's bar, panel or dimming gets nothing, nor
/// one its clip leaves out.
///
/// Drawing order is the last drawn frame's (`Node::drawOrder`; a subtree a node draws into a
/// texture of its own takes that node's). What a control's own layer draws over it (its caption,
/// a padlock, a badge) is part of it; its layer is its nearest ancestor marked
/// `Node::setTouchLayer`. What draws is a sprite or label with visible pixels at the point, or a
/// colour layer that is not clear; an undrawn or invisible node never covers.
class TouchCover {
public:
    /// True when `control` shows at `worldPoint`: inside every clip on its way up and under
    /// nothing another layer drew over it.
    static bool reaches(const Node& control, const Point& worldPoint);
    /// What another layer drew over `control` at `worldPoint` in the last drawn frame, or null.
    static const Node* coverOver(const Node& control, const Point& worldPoint);
    /// True when every clip among `node`'s ancestors lets `worldPoint` show.
    static bool insideClips(const Node& node, const Point& worldPoint);
    /// True when `node` itself (not its children) paints at `worldPoint`.
    static bool paintsAt(const Node& node, const Point& worldPoint);
    /// The layer `node` belongs to, as described above; null when it has none.
    static const Node* layerOf(const Node& node);
};

}  // namespace engine
