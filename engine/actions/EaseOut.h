#pragma once

#include "engine/actions/EaseAction.h"

namespace engine {

/// Easing: t^(1/rate).
class EaseOut : public EaseAction {
public:
    /// Null for a null action; a rate that is not above 0 takes the default.
    static EaseOut* create(IntervalAction* action, float rate = 2.0f);
    float ease(float t) const override;
    float rate() const { return rate_; }

private:
    EaseOut(IntervalAction* action, float rate) : EaseAction(action), rate_(rate) {}
    float rate_;
};

}  // namespace engine
