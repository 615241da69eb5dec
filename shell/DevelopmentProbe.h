#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Rect.h"

/// Development builds: what the desktop script player asks of the running game. Release builds
/// answer nothing (no rectangle, the real clock).
class DevelopmentProbe {
public:
    /// The window rectangle (points, top-left origin) of the first visible object named `name` in
    /// the running scene, searched depth first; false when there is none or in release builds.
    static bool objectRect(const std::string& name, engine::Rect& out);
    /// The game's clock runs `seconds` ahead of the real one from now on (0 returns to it), as if
    /// the device's clock had been moved while the game was closed.
    static void setClockOffset(std::int64_t seconds);
    static std::int64_t clockOffset();
    /// Replayed runs: the game's clock starts at `startMillis` (milliseconds since the epoch) and
    /// moves by each frame's time alone, never by the real clock; the offset still adds to it.
    /// A negative start returns to the real clock.
    static void setFixedClock(std::int64_t startMillis);
    /// Milliseconds since the epoch the fixed clock stands at; -1 when the clock is the real one.
    static std::int64_t fixedClockMillis();
};
