#pragma once

#include "engine/actions/EaseAction.h"

namespace engine {

/// Easing: −2^(10(t − 1))·sin((t − 1 − p/4)·2π/p), with period p (0.3 by default).
class ElasticIn : public EaseAction {
public:
    /// Null for a null action; a period that is not above 0 takes the default.
    static ElasticIn* create(IntervalAction* action, float period = 0.3f);
    float ease(float t) const override;
    float period() const { return period_; }

private:
    ElasticIn(IntervalAction* action, float period) : EaseAction(action), period_(period) {}
    float period_;
};

}  // namespace engine
