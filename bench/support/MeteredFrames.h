#pragma once

#include <functional>

namespace benchmark {
class State;
}

/// Steps one finished director frame per bench iteration (glFinish, so the software renderer's
/// work counts), drains the pool after each, and reports the frame meter's counters for the run
/// (`FrameMeter`, 720 x 1280). `beforeFrame` (may be empty) runs before each frame with its number
/// from 0. Answers the mean wall milliseconds a frame, 0 for no frame.
double meteredFrames(benchmark::State& state, const std::function<void(long)>& beforeFrame = {});
