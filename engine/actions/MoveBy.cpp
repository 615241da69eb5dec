/*
 * Slides a node along a vector from the position recorded at the start.
 */
#include "engine/actions/MoveBy.h"

#include <new>

#include "engine/base/Create.h"
#include "engine/core/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Point& delta) {
    return engine::create(new (std::nothrow) MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (target) start_ = target->position();
}

void MoveBy::update(float t) {
    // Working from start_ rather than the current position keeps rounding errors from adding up
    // over the ticks.
    if (target_) target_->setPosition(start_ + delta_ * t);
}

}  // namespace engine
