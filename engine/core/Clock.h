#pragma once

namespace engine {

/// A monotonic time source in seconds; the director reads frame times from one.
///
/// The default follows the system's steady clock. Tests install a `FixedClock` to control dt.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

/// The steady system clock.
class SystemClock : public Clock {
public:
    double now() const override;
};

}  // namespace engine
