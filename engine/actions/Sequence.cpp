/*
 * Plays child actions in order on one shared timeline, calling their update directly instead of
 * their step. A child is started when the timeline reaches it, so it reads the node as the earlier
 * ones left it, and is stopped once it ends. The started and finished flags carry this state
 * between ticks.
 */
#include "engine/actions/Sequence.h"

#include <new>

#include "engine/base/Create.h"

namespace engine {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> kept;
    float duration = 0.0f;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        kept.emplace_back(action);
        duration += action->duration();
    }
    if (kept.empty()) return nullptr;
    return engine::create(new (std::nothrow) Sequence(std::move(kept), duration));
}

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
    : IntervalAction(duration), actions_(std::move(actions)) {
    float start = 0.0f;
    for (const auto& action : actions_) {
        // Each start is the sum of the lengths before it: lengths 1, 0 and 2 start at 0, 1 and 1.
        starts_.push_back(start);
        start += action->duration();
    }
    started_.assign(actions_.size(), 0);
    finished_.assign(actions_.size(), 0);
}

void Sequence::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    started_.assign(actions_.size(), 0);
    finished_.assign(actions_.size(), 0);
}

void Sequence::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        // Children not yet reached have nothing to stop, and finished ones were stopped in update.
        if (started_[i] && !finished_[i]) actions_[i]->stop();
    }
    IntervalAction::stop();
}

void Sequence::update(float t) {
    const float now = t * duration();
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        // At t = 1 this test is skipped, so rounding in the sums cannot leave a last child
        // unplayed.
        if (t < 1.0f && now < starts_[i] - kEpsilon) break;
        FiniteTimeAction* action = actions_[i].get();
        if (!started_[i]) {
            started_[i] = 1;
            action->startWithTarget(target_);
        }
        const float length = action->duration();
        const bool done = t >= 1.0f || now >= starts_[i] + length - kEpsilon;
        // A child starting at 1 with length 2 gets 0.5 when now is 2. A finished child gets
        // exactly 1, and the loop goes on, so one long tick can complete several.
        action->update(done || length <= 0.0f ? 1.0f : (now - starts_[i]) / length);
        if (!target_) return;  // the step stopped this sequence (a call removed the node's actions)
        if (!done) break;
        finished_[i] = 1;
        action->stop();
    }
}

}  // namespace engine
