/*
 * Turns a node by a fixed angle from the rotation recorded at the start.
 */
#include "engine/actions/RotateBy.h"

#include <new>

#include "engine/base/Create.h"
#include "engine/core/Node.h"

namespace engine {

RotateBy* RotateBy::create(float duration, float degrees) {
    return engine::create(new (std::nothrow) RotateBy(duration, degrees));
}

void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (target) start_ = target->rotation();
}

void RotateBy::update(float t) {
    // Starting at 30 with an angle of 90, t = 0.5 gives 75; a repeat records a new start and turns
    // further.
    if (target_) target_->setRotation(start_ + angle_ * t);
}

}  // namespace engine
