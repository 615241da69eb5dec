#include "bench/support/HeapMeter.h"

#include <errno.h>
#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

// glibc's own allocator under the names it exports for a replacement to forward to; every other
// allocation function of the process (operator new among them) ends in the ones defined below.
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* block, std::size_t size) noexcept;
void __libc_free(void* block) noexcept;
void* __libc_memalign(std::size_t alignment, std::size_t size) noexcept;
void* __libc_valloc(std::size_t size) noexcept;
void* __libc_pvalloc(std::size_t size) noexcept;
}

namespace {

std::atomic<bool> g_on{false};
// Signed: blocks taken before `start` and given back while counting make it fall below zero.
std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

void counted(void* block) {
    if (!block || !g_on.load(std::memory_order_relaxed)) return;
    const long long size = static_cast<long long>(malloc_usable_size(block));
    const long long live = g_live.fetch_add(size, std::memory_order_relaxed) + size;
    long long peak = g_peak.load(std::memory_order_relaxed);
    while (live > peak && !g_peak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
}

void uncounted(void* block) {
    if (!block || !g_on.load(std::memory_order_relaxed)) return;
    g_live.fetch_sub(static_cast<long long>(malloc_usable_size(block)), std::memory_order_relaxed);
}

bool isPowerOfTwo(std::size_t value) { return value && (value & (value - 1)) == 0; }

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

// The malloc family of the whole process, counted and handed to glibc. A block given back is
// uncounted before it goes, since its usable size cannot be read after.
extern "C" {

void* malloc(std::size_t size) noexcept {
    void* block = __libc_malloc(size);
    counted(block);
    return block;
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    void* block = __libc_calloc(count, size);
    counted(block);
    return block;
}

void* realloc(void* block, std::size_t size) noexcept {
    if (!block) return malloc(size);
    if (size == 0) {
        uncounted(block);
        __libc_free(block);
        return nullptr;
    }
    // The old block's size is read first: it may be gone once the call returns. A block that
    // moved was held beside its copy, so the copy counts before the old block goes; one that
    // failed to grow stays as it was.
    const bool on = g_on.load(std::memory_order_relaxed);
    const long long before = on ? static_cast<long long>(malloc_usable_size(block)) : 0;
    void* moved = __libc_realloc(block, size);
    if (!moved || !on) return moved;
    if (moved == block) {
        g_live.fetch_sub(before, std::memory_order_relaxed);
        counted(moved);
    } else {
        counted(moved);
        g_live.fetch_sub(before, std::memory_order_relaxed);
    }
    return moved;
}

// glibc's reallocarray calls its realloc directly, which would give back uncounted blocks.
void* reallocarray(void* block, std::size_t count, std::size_t size) noexcept {
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(block, bytes);
}

void free(void* block) noexcept {
    uncounted(block);
    __libc_free(block);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    void* block = __libc_memalign(alignment, size);
    counted(block);
    return block;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    if (!isPowerOfTwo(alignment)) {
        errno = EINVAL;
        return nullptr;
    }
    return memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    if (!isPowerOfTwo(alignment) || alignment % sizeof(void*) != 0) return EINVAL;
    void* block = memalign(alignment, size);
    if (!block) return ENOMEM;
    *out = block;
    return 0;
}

void* valloc(std::size_t size) noexcept {
    void* block = __libc_valloc(size);
    counted(block);
    return block;
}

void* pvalloc(std::size_t size) noexcept {
    void* block = __libc_pvalloc(size);
    counted(block);
    return block;
}

}  // extern "C"
