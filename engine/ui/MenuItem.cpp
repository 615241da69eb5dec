/*
 * Gives a menu its pressable unit: create sets up a node with a centred anchor and a callback,
 * hitTest tells whether a point falls on it and activate runs the callback.
 */
#include "engine/ui/MenuItem.h"

#include <cmath>
#include <new>

namespace engine {

MenuItem* MenuItem::create(Callback callback) {
    auto* item = new (std::nothrow) MenuItem;
    if (item && item->init()) {
        item->setCallback(std::move(callback));
        item->autorelease();
        return item;
    }
    if (item) item->release();
    return nullptr;
}

bool MenuItem::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> self(this);  // the callback may remove the item
    callback_(this);
}

Rect MenuItem::rect() const { return boundingBox(); }

bool MenuItem::hitTest(const Point& worldPoint) const {
    const Point local = worldToNode(worldPoint);
    const float sx = std::fabs(scaleX());
    // Padding 10 at x scale 2 becomes 5 local units, used on both axes. A zero scale keeps the
    // padding as it is, avoiding a division by zero.
    const float pad = sx > 0 ? padding_ / sx : padding_;
    const Size size = contentSize();
    return local.x >= -pad && local.x <= size.width + pad && local.y >= -pad && local.y <= size.height + pad;
}

}  // namespace engine
