/*
 * Drives an inner interval action in endless rounds, passing start, stop and ticks on to it and
 * never reporting itself done.
 */
#include "engine/actions/RepeatForever.h"

#include <new>

#include "engine/actions/IntervalAction.h"
#include "engine/base/Create.h"

namespace engine {

RepeatForever* RepeatForever::create(IntervalAction* action) {
    if (!action) return nullptr;
    return engine::create(new (std::nothrow) RepeatForever(action));
}

RepeatForever::RepeatForever(IntervalAction* action) : inner_(action) {}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    inner_->step(dt);
    // The inner step may have stopped this action, so target_ is checked again before a restart.
    if (!target_ || !inner_->isDone()) return;
    // One restart per tick: an action of zero length still takes a tick per round.
    const float over = inner_->elapsed() - inner_->duration();
    // The excess had to be read before this restart, which resets the elapsed time to 0.
    inner_->stop();
    inner_->startWithTarget(target_);
    // With a length of 1 and 1.25 elapsed, the new round starts 0.25 in. An excess longer than a
    // round stays in the inner elapsed time and is carried on at the next tick.
    if (inner_->duration() > 0.0f && over > IntervalAction::kEpsilon) inner_->step(over);
}

}  // namespace engine
