#pragma once

#include "engine/actions/EaseAction.h"

namespace engine {

/// Easing: 1 − cos(tπ/2).
class SineIn : public EaseAction {
public:
    /// Null for a null action.
    static SineIn* create(IntervalAction* action);
    float ease(float t) const override;

private:
    explicit SineIn(IntervalAction* action) : EaseAction(action) {}
};

}  // namespace engine
