#pragma once

#include "engine/actions/EaseAction.h"

namespace engine {

/// Easing: 2^(10(t − 1)), 0 at t = 0.
class ExpoIn : public EaseAction {
public:
    /// Null for a null action.
    static ExpoIn* create(IntervalAction* action);
    float ease(float t) const override;

private:
    explicit ExpoIn(IntervalAction* action) : EaseAction(action) {}
};

}  // namespace engine
