#pragma once

#include <cstddef>

/// Counts the heap bytes the process holds while switched on, and the highest count reached,
/// by replacing the global allocation functions of the bench binary. Off it costs one test per
/// allocation. Blocks are measured by their usable size, so allocator rounding counts too;
/// memory taken with malloc directly is not seen.
class HeapMeter {
public:
    /// Starts counting from zero: only blocks taken from now on count.
    static void start();
    /// Stops counting; the figures stay readable.
    static void stop();
    /// Bytes taken since `start` and not yet given back.
    static std::size_t liveBytes();
    /// The highest `liveBytes` since `start`.
    static std::size_t peakBytes();
};
