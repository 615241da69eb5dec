#include "foundation/JSONMemory.h"

#include <mutex>
#include <vector>

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = JSONMemory::MAX_POOLED / kGrain;
constexpr std::size_t kSlabBytes = 32 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

// Keeps every slab reachable for the life of the process.
void registerSlab(void* slab) {
    static std::mutex* mutex = new std::mutex;
    static std::vector<void*>* slabs = new std::vector<void*>;
    std::lock_guard<std::mutex> lock(*mutex);
    slabs->push_back(slab);
}

struct ThreadPools {
    FreeBlock* free[kClasses] = {};

    void grow(std::size_t sizeClass) {
        const std::size_t blockSize = (sizeClass + 1) * kGrain;
        auto* slab = static_cast<unsigned char*>(::operator new(kSlabBytes));
        registerSlab(slab);
        for (std::size_t offset = 0; offset + blockSize <= kSlabBytes; offset += blockSize) {
            auto* block = reinterpret_cast<FreeBlock*>(slab + offset);
            block->next = free[sizeClass];
            free[sizeClass] = block;
        }
    }
};

thread_local ThreadPools t_pools;

std::size_t sizeClassOf(std::size_t size) { return (size - 1) / kGrain; }

}  // namespace

void* JSONMemory::take(std::size_t size) {
    if (size == 0 || size > MAX_POOLED) return ::operator new(size);
    ThreadPools& pools = t_pools;
    const std::size_t sizeClass = sizeClassOf(size);
    if (!pools.free[sizeClass]) pools.grow(sizeClass);
    FreeBlock* block = pools.free[sizeClass];
    pools.free[sizeClass] = block->next;
    // Freed blocks come back in any order: start fetching the next one's link now.
    if (block->next) __builtin_prefetch(block->next);
    return block;
}

void JSONMemory::give(void* block, std::size_t size) {
    if (!block) return;
    if (size == 0 || size > MAX_POOLED) {
        ::operator delete(block);
        return;
    }
    ThreadPools& pools = t_pools;
    auto* freed = static_cast<FreeBlock*>(block);
    const std::size_t sizeClass = sizeClassOf(size);
    freed->next = pools.free[sizeClass];
    pools.free[sizeClass] = freed;
}
