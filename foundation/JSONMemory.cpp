#include "foundation/JSONMemory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Blocks are 8-aligned, which every node of the tree needs: values then take 40 bytes, not 48.
constexpr std::size_t kGrain = 8;
constexpr std::size_t kClasses = JSONMemory::MAX_POOLED / kGrain;
constexpr std::size_t kSlabBytes = JSONMemory::PAGE_BYTES;

// Keeps every slab reachable for the life of the process.
void registerSlab(void* slab) {
    static std::mutex* mutex = new std::mutex;
    static std::vector<void*>* slabs = new std::vector<void*>;
    std::lock_guard<std::mutex> lock(*mutex);
    slabs->push_back(slab);
}

// The free blocks of one size, as a stack of pointers. A linked list through the blocks would
// make every take wait for a cache miss on the block just taken (freed trees come back
// scattered); the stack is read in order. Trivially destructible on purpose: values destroyed
// during thread or process exit still give their blocks back.
struct FreeStack {
    void** blocks = nullptr;
    std::size_t count = 0;
    std::size_t capacity = 0;

    void push(void* block) {
        if (count == capacity) enlarge();
        blocks[count++] = block;
    }

    __attribute__((noinline)) void enlarge();
};

struct ThreadPools {
    FreeStack free[kClasses];

    // Out of line, so that taking a block stays a leaf without register saves.
    __attribute__((noinline)) void grow(std::size_t sizeClass) {
        const std::size_t blockSize = (sizeClass + 1) * kGrain;
        // A page of its own, headed as the pool's, so a value's block tells pool from arena.
        auto* slab = static_cast<unsigned char*>(::operator new(kSlabBytes, std::align_val_t(kSlabBytes)));
        registerSlab(slab);
        reinterpret_cast<JSONMemory::PageHeader*>(slab)->arena = nullptr;
        unsigned char* first = slab + JSONMemory::PAGE_HEADER;
        // Highest address first, so the slab is handed out in ascending order.
        const std::size_t blocks = (kSlabBytes - JSONMemory::PAGE_HEADER) / blockSize;
        for (std::size_t i = blocks; i-- > 0;) free[sizeClass].push(first + i * blockSize);
    }
};

thread_local ThreadPools t_pools;

// Frees a finished thread's stacks. Their blocks stay in the slabs, which live on; a block given
// back after this, late in the thread's exit, starts a new stack.
struct PoolsReaper {
    ~PoolsReaper() {
        for (FreeStack& stack : t_pools.free) {
            ::operator delete(stack.blocks);
            stack = FreeStack();
        }
    }
    void arm() {}
};
thread_local PoolsReaper t_reaper;

void FreeStack::enlarge() {
    t_reaper.arm();
    const std::size_t larger = capacity ? capacity * 2 : 512;
    auto** grown = static_cast<void**>(::operator new(larger * sizeof(void*)));
    if (count) std::memcpy(grown, blocks, count * sizeof(void*));
    ::operator delete(blocks);
    blocks = grown;
    capacity = larger;
}

std::size_t sizeClassOf(std::size_t size) { return (size - 1) / kGrain; }

}  // namespace

void* JSONMemory::take(std::size_t size) {
    if (size == 0 || size > MAX_POOLED) return ::operator new(size);
    ThreadPools& pools = t_pools;
    const std::size_t sizeClass = sizeClassOf(size);
    FreeStack& stack = pools.free[sizeClass];
    if (stack.count == 0) pools.grow(sizeClass);
    return stack.blocks[--stack.count];
}

void JSONMemory::give(void* block, std::size_t size) {
    if (!block) return;
    if (size == 0 || size > MAX_POOLED) {
        ::operator delete(block);
        return;
    }
    t_pools.free[sizeClassOf(size)].push(block);
}

void* JSONMemory::allocate(std::size_t size) { return resize(nullptr, size ? size : 1); }

void* JSONMemory::resize(void* block, std::size_t size) {
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    void* grown = std::realloc(block, size);
    if (!grown) std::abort();
    return grown;
}

void JSONMemory::release(void* block) noexcept { std::free(block); }
