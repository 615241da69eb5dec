#pragma once

#include "engine/actions/EaseAction.h"

namespace engine {

/// Easing: sin(tπ/2).
class SineOut : public EaseAction {
public:
    /// Null for a null action.
    static SineOut* create(IntervalAction* action);
    float ease(float t) const override;

private:
    explicit SineOut(IntervalAction* action) : EaseAction(action) {}
};

}  // namespace engine
