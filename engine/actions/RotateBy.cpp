#include "engine/actions/RotateBy.h"

#include <new>

#include "engine/core/Node.h"

namespace engine {

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* action = new (std::nothrow) RotateBy(duration, degrees);
    if (action) action->autorelease();
    return action;
}

void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (target) start_ = target->rotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + angle_ * t);
}

}  // namespace engine
