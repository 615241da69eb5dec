/*
 * Turns tick times into progress from 0 to 1 and hands it to the subclass's update.
 */
#include "engine/actions/IntervalAction.h"

namespace engine {

void IntervalAction::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0f;
}

void IntervalAction::step(float dt) {
    if (!target_) return;
    // A negative dt counts as 0, so progress never runs backwards; elapsed_ may pass the duration,
    // and RepeatForever uses that excess.
    elapsed_ += dt > 0.0f ? dt : 0.0f;
    // With a duration of 2 and 1.5 elapsed t is 0.75; a zero length skips the division and goes
    // straight to 1.
    const float t = isDone() || duration() <= 0.0f ? 1.0f : elapsed_ / duration();
    update(t);
}

}  // namespace engine
