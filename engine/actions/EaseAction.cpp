/*
 * Passes start, stop and reshaped progress on to the wrapped action.
 */
#include "engine/actions/EaseAction.h"

namespace engine {

EaseAction::EaseAction(IntervalAction* action) : IntervalAction(action->duration()), inner_(action) {}

void EaseAction::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseAction::stop() {
    inner_->stop();
    IntervalAction::stop();
}

void EaseAction::update(float t) {
    // The ends bypass the curve, so rounding in ease can't keep the inner action from reaching
    // exactly 0 or 1.
    inner_->update(t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : ease(t));
}

}  // namespace engine
