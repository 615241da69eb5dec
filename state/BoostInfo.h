#pragma once

#include <cstdint>

/// One running power effect: its value, the frame number at which it ends (compared unsigned with
/// the engine's frame counter) and the hero it applies to (0: every hero). Passive effects end at
/// `FOREVER` and run until they are removed.
struct BoostInfo {
    static constexpr std::uint32_t FOREVER = 0xFFFFFFFFu;

    float value = 0.0f;
    std::uint32_t endFrame = 0;
    int hero = 0;

    bool isRunningAt(std::uint32_t frame) const { return frame < endFrame; }
};
