#pragma once

#include <cstddef>

/// Counts the heap bytes the process holds while switched on, and the highest count reached,
/// by replacing the malloc family of the bench binary (malloc, calloc, realloc, the aligned ones
/// and free, which operator new and delete end in), so that every allocation of the process
/// counts, the C library's and the libraries' too. Off it costs one test per allocation. Blocks
/// are measured by their usable size, so allocator rounding counts too.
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
