#pragma once

namespace benchmark {
class State;
}

/// What a bench's drawn frames cost beyond their wall time: the process CPU time per frame (the
/// software rasteriser's threads included, so the figure holds up on a loaded machine) and the
/// fill per frame in window screens, all draws and the blended ones. Counts from construction.
class FrameMeter {
public:
    /// `screenPixels` is the window's pixel count, the unit of the fill figures.
    explicit FrameMeter(double screenPixels);
    ~FrameMeter();

    /// Sets the counters "cpu_ms", "fill_screens" and "blended_screens" for `frames` frames.
    void report(benchmark::State& state, long frames) const;

private:
    double screenPixels_;
    double startCpuMs_;
};
