#pragma once

#include "engine/actions/EaseAction.h"

namespace engine {

/// Easing: 1 − 2^(−10t), 1 at t = 1.
class ExpoOut : public EaseAction {
public:
    /// Null for a null action.
    static ExpoOut* create(IntervalAction* action);
    float ease(float t) const override;

private:
    explicit ExpoOut(IntervalAction* action) : EaseAction(action) {}
};

}  // namespace engine
