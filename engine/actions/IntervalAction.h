#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

/// An action spread over its duration: each step adds dt and applies the progress, reaching
/// exactly 1 when done (within 1e-6 s, like timers).
class IntervalAction : public FiniteTimeAction {
public:
    static constexpr float kEpsilon = 1e-6f;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return elapsed_ >= duration() - kEpsilon; }
    float elapsed() const { return elapsed_; }

protected:
    explicit IntervalAction(float duration) { setDuration(duration); }

private:
    float elapsed_ = 0.0f;
};

}  // namespace engine
