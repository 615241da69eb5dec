#include "bench/support/HeapMeter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_on{false};
// Signed: blocks taken before `start` and given back while counting make it fall below zero.
std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

void counted(void* block) {
    if (!block || !g_on.load(std::memory_order_relaxed)) return;
    const long long live = g_live.fetch_add(static_cast<long long>(malloc_usable_size(block)),
                                            std::memory_order_relaxed) +
                           static_cast<long long>(malloc_usable_size(block));
    long long peak = g_peak.load(std::memory_order_relaxed);
    while (live > peak && !g_peak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
}

void uncounted(void* block) {
    if (!block || !g_on.load(std::memory_order_relaxed)) return;
    g_live.fetch_sub(static_cast<long long>(malloc_usable_size(block)), std::memory_order_relaxed);
}

void* take(std::size_t size) {
    void* block = std::malloc(size ? size : 1);
    if (!block) std::abort();  // the bench has no use for a failed allocation
    counted(block);
    return block;
}

void* takeAligned(std::size_t size, std::align_val_t alignment) {
    void* block = nullptr;
    if (posix_memalign(&block, static_cast<std::size_t>(alignment), size ? size : 1) != 0) std::abort();
    counted(block);
    return block;
}

void give(void* block) {
    uncounted(block);
    std::free(block);
}

}  // namespace

void HeapMeter::start() {
    g_live = 0;
    g_peak = 0;
    g_on = true;
}

void HeapMeter::stop() { g_on = false; }

std::size_t HeapMeter::liveBytes() {
    const long long live = g_live.load();
    return live > 0 ? static_cast<std::size_t>(live) : 0;
}

std::size_t HeapMeter::peakBytes() { return static_cast<std::size_t>(g_peak.load()); }

void* operator new(std::size_t size) { return take(size); }
void* operator new[](std::size_t size) { return take(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return take(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return take(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return takeAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return takeAligned(size, alignment); }
void operator delete(void* block) noexcept { give(block); }
void operator delete[](void* block) noexcept { give(block); }
void operator delete(void* block, std::size_t) noexcept { give(block); }
void operator delete[](void* block, std::size_t) noexcept { give(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { give(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { give(block); }
void operator delete(void* block, std::align_val_t) noexcept { give(block); }
void operator delete[](void* block, std::align_val_t) noexcept { give(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { give(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { give(block); }
