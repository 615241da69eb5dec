#pragma once

#include "engine/core/Clock.h"

namespace engine {

/// A clock that moves only when told to: tests set or advance it between frames.
class FixedClock : public Clock {
public:
    explicit FixedClock(double start = 0.0) : now_(start) {}
    double now() const override { return now_; }
    void set(double seconds) { now_ = seconds; }
    void advance(double seconds) { now_ += seconds; }

private:
    double now_;
};

}  // namespace engine
