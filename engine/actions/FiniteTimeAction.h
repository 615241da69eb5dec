#pragma once

#include "engine/actions/Action.h"

namespace engine {

/// An action with a known length in seconds, so sequences, spawns and easings can compose it.
class FiniteTimeAction : public Action {
public:
    float duration() const { return duration_; }

protected:
    /// Negative or non-finite lengths count as 0.
    void setDuration(float seconds) { duration_ = seconds > 0.0f && seconds < 1e30f ? seconds : 0.0f; }

private:
    float duration_ = 0.0f;
};

}  // namespace engine
