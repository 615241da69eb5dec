#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

/// Waits for its duration.
class Delay : public IntervalAction {
public:
    static Delay* create(float duration);

private:
    explicit Delay(float duration) : IntervalAction(duration) {}
};

}  // namespace engine
