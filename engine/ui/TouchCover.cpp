#include "engine/ui/TouchCover.h"

#include "engine/core/Node.h"
#include "engine/render/ClipNode.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/GradientLayer.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {

const Node* rootOf(const Node& node) {
    const Node* root = &node;
    while (root->parent()) root = root->parent();
    return root;
}

// The order a node drew in: a subtree drawn into its owner's texture shows when the owner draws.
int shownOrder(const Node& node) {
    int order = node.drawOrder();
    for (const Node* up = node.parent(); up; up = up->parent()) {
        if (!up->drawsChildrenInPlace()) order = up->drawOrder();
    }
    return order;
}

bool shownUpTo(const Node& node) {
    for (const Node* up = &node; up; up = up->parent()) {
        if (!up->isVisible() || !up->isDrawEnabled()) return false;
    }
    return true;
}

// A clip's subtree shows where its stencil's box lies (outside it when inverted).
bool clipLetsThrough(const ClipNode& clip, const Point& worldPoint) {
    const Node* stencil = clip.stencil();
    if (!stencil) return clip.isInverted();
    const bool inside = stencil->boundingBox().containsPoint(clip.worldToNode(worldPoint));
    return inside != clip.isInverted();
}

struct Search {
    const Node* control;
    const Node* layer;
    int order;  // the control's
    int frame;  // the first order of the last drawn frame
    Point point;
    const Node* found = nullptr;
};

void search(const Node& node, int inherited, Search& s) {
    if (s.found || &node == s.control || !node.isVisible() || !node.isDrawEnabled()) return;
    const int own = inherited >= 0 ? inherited : node.drawOrder();
    // Not drawn in the last frame: nothing of it shows.
    if (own < s.frame) return;
    if (const auto* clip = dynamic_cast<const ClipNode*>(&node)) {
        if (!clipLetsThrough(*clip, s.point)) return;
    }
    if (own > s.order && TouchCover::layerOf(node) != s.layer && TouchCover::paintsAt(node, s.point)) {
        s.found = &node;
        return;
    }
    const int passed = inherited >= 0 ? inherited : (node.drawsChildrenInPlace() ? -1 : node.drawOrder());
    for (const auto& child : node.children()) {
        search(*child, passed, s);
        if (s.found) return;
    }
}

}  // namespace

const Node* TouchCover::layerOf(const Node& node) {
    for (const Node* up = &node; up; up = up->parent()) {
        if (up->isTouchLayer()) return up;
    }
    return nullptr;
}

bool TouchCover::paintsAt(const Node& node, const Point& worldPoint) {
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node)) return sprite->paintsAt(sprite->worldToNode(worldPoint));
    if (const auto* gradient = dynamic_cast<const GradientLayer*>(&node)) {
        if (gradient->opacity() == 0 || (gradient->startOpacity() == 0 && gradient->endOpacity() == 0)) return false;
    } else if (const auto* colour = dynamic_cast<const ColorLayer*>(&node)) {
        if (colour->opacity() == 0) return false;
    } else {
        return false;
    }
    const Point local = node.worldToNode(worldPoint);
    const Size size = node.contentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

bool TouchCover::insideClips(const Node& node, const Point& worldPoint) {
    for (const Node* up = node.parent(); up; up = up->parent()) {
        if (const auto* clip = dynamic_cast<const ClipNode*>(up)) {
            if (!clipLetsThrough(*clip, worldPoint)) return false;
        }
    }
    return true;
}

const Node* TouchCover::coverOver(const Node& control, const Point& worldPoint) {
    const Node* root = rootOf(control);
    const int order = shownOrder(control);
    // A control the last frame did not draw (added since, or under something hidden) is judged
    // when it has been drawn; before that nothing is known to cover it.
    if (root == &control || root->drawOrder() <= 0 || order < root->drawOrder() || !shownUpTo(control)) return nullptr;
    Search s{&control, layerOf(control), order, root->drawOrder(), worldPoint};
    search(*root, -1, s);
    return s.found;
}

bool TouchCover::reaches(const Node& control, const Point& worldPoint) {
    return insideClips(control, worldPoint) && !coverOver(control, worldPoint);
}

}  // namespace engine
