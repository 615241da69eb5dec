#pragma once

namespace benchmark {
class State;
}

/// What a bench's drawn frames cost beyond their wall time: the process CPU time per frame (the
/// software rasteriser's threads included, so the figure holds up on a loaded machine), the fill
/// per frame in window screens (all draws and the blended ones), draw calls and texture binds a
/// frame, the live textures' bytes and the process's peak resident memory. Counts from
/// construction. With SOLVANE_FILL_LAYERS set, `report` also prints the fill of each layer.
class FrameMeter {
public:
    /// `screenPixels` is the window's pixel count, the unit of the fill figures.
    explicit FrameMeter(double screenPixels);
    ~FrameMeter();

    /// Sets the counters "cpu_ms", "fill_screens", "blended_screens", "draw_calls",
    /// "texture_binds", "texture_mb" and "peak_rss_mb" for `frames` frames, and the process CPU of
    /// a fixed piece of work timed then ("fixed_work_ms") with the frame's ratio to it
    /// ("cpu_per_fixed_work"), which moves less with the machine's load.
    void report(benchmark::State& state, long frames) const;

    /// The process's peak resident memory in megabytes since construction (0 when unknown).
    static double peakRssMb();
    /// The process CPU in milliseconds of the fixed piece of work `report` times, for benches
    /// that measure another process's frames beside it.
    static double fixedWorkCpuMs();

private:
    double screenPixels_;
    double startCpuMs_;
};
