#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/IntervalAction.h"

namespace engine {

/// Runs actions one after another; instant ones act on the tick the sequence reaches them.
/// Lasts the sum of their durations. Null entries are skipped; none at all gives null.
class Sequence : public IntervalAction {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, float duration);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<float> starts_;
    std::vector<char> started_;
    std::vector<char> finished_;
};

}  // namespace engine
