#pragma once

#include "engine/core/Clock.h"

namespace engine {

/// The steady system clock: never jumps with wall-clock changes.
class SystemClock : public Clock {
public:
    double now() const override;
};

}  // namespace engine
