#pragma once

namespace engine {

/// A monotonic time source in seconds; the director reads frame times from one.
///
/// The default is `SystemClock`. Tests install a `FixedClock` to control dt.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

}  // namespace engine
