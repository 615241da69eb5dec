/*
 * Plays child actions side by side on one timeline: all start together, each gets progress scaled
 * to its own length, and each is stopped as it ends while the longer ones go on. The finished
 * flags keep an ended child from being updated or stopped twice.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>
#include <new>

#include "engine/base/Create.h"

namespace engine {

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> kept;
    float duration = 0.0f;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        kept.emplace_back(action);
        duration = std::max(duration, action->duration());
    }
    if (kept.empty()) return nullptr;
    return engine::create(new (std::nothrow) Spawn(std::move(kept), duration));
}

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
    : IntervalAction(duration), actions_(std::move(actions)), finished_(actions_.size(), 0) {}

void Spawn::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    finished_.assign(actions_.size(), 0);
    // Each child reads its starting values here, before any of them has changed the node.
    for (auto& action : actions_) action->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i]) actions_[i]->stop();
    }
    IntervalAction::stop();
}

void Spawn::update(float t) {
    const float now = t * duration();
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* action = actions_[i].get();
        const float length = action->duration();
        // With lengths 1 and 2, t = 0.6 puts now at 1.2: the first is done and gets 1, the second
        // gets 0.6. A child of zero length is done on the first update.
        const bool done = t >= 1.0f || now >= length - kEpsilon;
        action->update(done || length <= 0.0f ? 1.0f : now / length);
        // A child's update may have stopped this action, in which case stop has already dealt with
        // the unfinished children.
        if (!target_) return;
        if (done) {
            finished_[i] = 1;
            action->stop();
        }
    }
}

}  // namespace engine
