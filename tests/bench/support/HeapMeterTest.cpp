/*
 * Checks that the meter follows the bytes the process holds on the heap, by taking real blocks
 * between start and stop and reading the live and peak counts. The blocks are large and most
 * bounds loose, so small allocations made along the way do not upset them. Blocks pass through a
 * helper that keeps the compiler from removing the calls under test.
 */
#include "bench/support/HeapMeter.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// 1 MiB. The tests accept up to a sixteenth of it, 64 KiB, as left over once a block is given
// back.
constexpr std::size_t kBlock = 1 << 20;

// Keeps the compiler from dropping an allocation it sees unused.
void* escape(void* block) {
    // The empty assembly emits no instruction, but it takes the pointer and claims to touch
    // memory, so the compiler must assume the block is used.
    asm volatile("" : : "g"(block) : "memory");
    return block;
}

// Whether taking and giving back a block the way given counts its bytes while held and gives
// them back after: each allocation function of the process, direct or through the libraries.
struct Way {
    const char* name;
    std::function<void*(std::size_t)> take;
    // Must pair with take: a block from the aligned operator new goes back through the aligned
    // delete with the same 128.
    std::function<void(void*)> give;
};

TEST(HeapMeter, EveryAllocationFunctionCountsWhileHeldAndGivesBackAfter) {
    const std::vector<Way> ways = {
        {"malloc", [](std::size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); }},
        {"calloc", [](std::size_t n) { return std::calloc(n / 8, 8); }, [](void* p) { std::free(p); }},
        {"realloc from nothing", [](std::size_t n) { return std::realloc(nullptr, n); }, [](void* p) { std::free(p); }},
        {"aligned_alloc", [](std::size_t n) { return aligned_alloc(64, n); }, [](void* p) { std::free(p); }},
        {"posix_memalign",
         [](std::size_t n) {
             void* p = nullptr;
             return posix_memalign(&p, 256, n) == 0 ? p : nullptr;
         },
         [](void* p) { std::free(p); }},
        {"memalign", [](std::size_t n) { return memalign(4096, n); }, [](void* p) { std::free(p); }},
        {"operator new", [](std::size_t n) { return ::operator new(n); }, [](void* p) { ::operator delete(p); }},
        {"aligned operator new", [](std::size_t n) { return ::operator new(n, std::align_val_t(128)); },
         [](void* p) { ::operator delete(p, std::align_val_t(128)); }},
        {"strdup in the C library",
         [](std::size_t n) {
             // With the terminating zero the copy is n bytes. This string is freed on return, so
             // only the copy is live when the count is read.
             const std::string text(n - 1, 'x');
             return static_cast<void*>(strdup(text.c_str()));
         },
         [](void* p) { std::free(p); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        HeapMeter::start();
        void* block = escape(way.take(kBlock));
        ASSERT_NE(block, nullptr);
        std::memset(block, 1, kBlock);
        EXPECT_GE(HeapMeter::liveBytes(), kBlock);
        // A block counted twice, say by a function that calls another counted one, would reach 2
        // MiB and fail here.
        EXPECT_LT(HeapMeter::liveBytes(), 2 * kBlock);
        way.give(escape(block));
        EXPECT_LT(HeapMeter::liveBytes(), kBlock / 16) << "given back";
        EXPECT_GE(HeapMeter::peakBytes(), kBlock);
        HeapMeter::stop();
    }
}

TEST(HeapMeter, ReallocCountsTheBlockAtItsNewSize) {
    HeapMeter::start();
    void* block = escape(std::malloc(1024));
    ASSERT_NE(block, nullptr);
    block = escape(std::realloc(block, 8 * kBlock));
    ASSERT_NE(block, nullptr);
    EXPECT_GE(HeapMeter::liveBytes(), 8 * kBlock) << "grown";
    EXPECT_GE(HeapMeter::peakBytes(), 8 * kBlock);
    block = escape(std::realloc(block, 4096));
    ASSERT_NE(block, nullptr);
    EXPECT_LT(HeapMeter::liveBytes(), kBlock) << "shrunk";
    EXPECT_GE(HeapMeter::peakBytes(), 8 * kBlock) << "the peak stays";
    // 1024 times 1024 is 1 MiB, so both arguments have to enter the count. The old block now
    // belongs to array and is not freed separately.
    void* array = escape(reallocarray(block, 1024, 1024));
    ASSERT_NE(array, nullptr);
    EXPECT_GE(HeapMeter::liveBytes(), kBlock) << "reallocarray";
    std::free(array);
    EXPECT_LT(HeapMeter::liveBytes(), kBlock / 16);
    HeapMeter::stop();
}

// A block that cannot grow where it is moves: for a moment it is held beside its copy.
TEST(HeapMeter, AReallocThatMovesPeaksAtTheBlockAndItsCopy) {
    constexpr std::size_t kSmall = 64 * 1024;
    // Both sizes lie under glibc's default mmap threshold of 128 KiB, so the blocks come from the
    // heap and not from mappings of their own, which realloc could enlarge without a copy.
    constexpr std::size_t kGrown = 120 * 1024;
    HeapMeter::start();
    void* block = escape(std::malloc(kSmall));
    void* neighbour = escape(std::malloc(kSmall));  // keeps the block from growing in place
    ASSERT_NE(block, nullptr);
    ASSERT_NE(neighbour, nullptr);
    const std::size_t held = HeapMeter::liveBytes();
    void* grown = escape(std::realloc(block, kGrown));
    ASSERT_NE(grown, nullptr);
    ASSERT_NE(grown, block) << "the block grew in place";
    // About 128 KiB is held before the call, so the peak is at least 248 KiB, while 64 + 120 = 184
    // KiB stays live after it.
    EXPECT_GE(HeapMeter::peakBytes(), held + kGrown);
    EXPECT_LT(HeapMeter::liveBytes(), held + kGrown) << "the old block is given back";
    std::free(grown);
    std::free(neighbour);
    HeapMeter::stop();
}

TEST(HeapMeter, OnlyBlocksTakenWhileOnCountAndTheCountNeverReadsBelowZero) {
    void* before = escape(std::malloc(kBlock));
    HeapMeter::start();
    // Taken before the start, this block was never added; subtracting it would put the count 1 MiB
    // below zero.
    std::free(escape(before));
    EXPECT_EQ(HeapMeter::liveBytes(), 0u);
    HeapMeter::stop();
    void* after = escape(std::malloc(kBlock));
    EXPECT_EQ(HeapMeter::peakBytes(), 0u) << "off, nothing counts";
    std::free(after);
}

TEST(HeapMeter, AContainerGrowingThroughTheLibraryPeaksAtItsLargestBuffer) {
    HeapMeter::start();
    {
        std::vector<char> bytes;
        // Capacity doubles up to exactly 4 MiB, so the last step copies from a 2 MiB buffer into a
        // 4 MiB one and 6 MiB are held at once.
        for (std::size_t i = 0; i < 4 * kBlock; ++i) bytes.push_back(static_cast<char>(i));
        escape(bytes.data());
    }
    // The vector is already destroyed here, so its buffer was freed while the meter was on. Both
    // counts stay readable after the stop.
    HeapMeter::stop();
    // The last doubling holds the old buffer and the new one at once.
    EXPECT_GE(HeapMeter::peakBytes(), 4 * kBlock + 2 * kBlock);
    EXPECT_LT(HeapMeter::liveBytes(), kBlock / 16);
}

}  // namespace
