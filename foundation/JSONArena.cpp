#include "foundation/JSONArena.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/JSONMemory.h"
#include "foundation/JSONObject.h"
#include "foundation/JSONValue.h"

namespace {

constexpr std::size_t kPage = JSONMemory::PAGE_BYTES;
// Larger requests than this take a block of their own, so pages waste little at their ends.
constexpr std::size_t kLargeBytes = 4096;
// Chunks of a quarter page (each at the start of a page) while the arena is small, so a small
// document wastes little at the end of its last; past that they double up to the largest chunk,
// so a large one takes few blocks.
constexpr std::size_t kSmallChunk = kPage / 4;
constexpr std::size_t kSmallArena = 16 * kPage;
constexpr std::size_t kMaxChunk = 16 * kPage;

std::size_t roundUp(std::size_t size) { return (size + 7) & ~static_cast<std::size_t>(7); }

// Freed chunks of the largest size, kept for the thread's next document: the system would map
// and fault them in again page by page. Trivially destructible on purpose, like the pool's stacks:
// an arena freed late in a thread's exit frees its chunks itself.
constexpr std::size_t kKeptChunks = 8;
struct ChunkCache {
    void* chunks[kKeptChunks];
    std::size_t count;
    bool closed;
};
thread_local ChunkCache t_cache;

struct ChunkCacheReaper {
    ~ChunkCacheReaper() {
        while (t_cache.count) ::operator delete(t_cache.chunks[--t_cache.count], std::align_val_t(kPage));
        t_cache.closed = true;
    }
    void arm() {}
};
thread_local ChunkCacheReaper t_cacheReaper;

void* takeChunk(std::size_t size) {
    if (size == kMaxChunk && t_cache.count) return t_cache.chunks[--t_cache.count];
    return ::operator new(size, std::align_val_t(kPage));
}

void giveChunk(void* chunk, std::size_t size) {
    if (size == kMaxChunk && !t_cache.closed && t_cache.count < kKeptChunks) {
        t_cacheReaper.arm();
        t_cache.chunks[t_cache.count++] = chunk;
        return;
    }
    ::operator delete(chunk, std::align_val_t(kPage));
}

}  // namespace

JSONArena::JSONArena(std::size_t expectedBytes) {
    // A small document takes a small first chunk: many texts parsed are a few hundred bytes.
    std::size_t first = 4096;
    while (first < expectedBytes && first < kSmallChunk) first *= 2;
    nextChunk_ = first;
}

JSONArena::~JSONArena() {
    JSONValue::liveCount_ -= valuesMade_ - valuesDestroyed_;
    JSONObject::liveCount_ -= objectsMade_ - objectsDestroyed_;
    for (const Chunk& chunk : chunks_) giveChunk(chunk.block, chunk.size);
    for (void* block : blocks_) JSONMemory::release(block);
}

void JSONArena::addChunk(std::size_t minimum) {
    std::size_t size = nextChunk_;
    while (size < minimum) size *= 2;
    // A chunk under a page is the start of one; larger chunks are whole pages.
    if (size > kPage) size = (size + kPage - 1) & ~(kPage - 1);
    chunks_.push_back(Chunk{takeChunk(size), size});
    free_ = static_cast<char*>(chunks_.back().block);
    chunkEnd_ = free_ + size;
    pageEnd_ = free_;
    chunkBytes_ += size;
    nextChunk_ = std::min(nextChunk_ * 2, chunkBytes_ < kSmallArena ? kSmallChunk : kMaxChunk);
}

void* JSONArena::bump(std::size_t size) {
    for (;;) {
        if (static_cast<std::size_t>(pageEnd_ - free_) >= size) {
            void* at = free_;
            free_ += size;
            return at;
        }
        if (pageEnd_ != chunkEnd_) {
            // The next page of the chunk: headed, so its values find this arena.
            reinterpret_cast<JSONMemory::PageHeader*>(pageEnd_)->arena = this;
            free_ = pageEnd_ + JSONMemory::PAGE_HEADER;
            pageEnd_ = std::min(pageEnd_ + kPage, chunkEnd_);
            continue;
        }
        addChunk(size + JSONMemory::PAGE_HEADER);
    }
}

void* JSONArena::takeValue(std::size_t size) { return bump(roundUp(size)); }

void* JSONArena::takeBytes(std::size_t size) {
    if (size > kLargeBytes) {
        blocks_.push_back(JSONMemory::allocate(size));
        return blocks_.back();
    }
    return bump(roundUp(size == 0 ? 1 : size));
}

char* JSONArena::copyText(const char* text, std::size_t size) {
    char* at = static_cast<char*>(takeBytes(size + 1));
    if (size) std::memcpy(at, text, size);
    at[size] = 0;
    return at;
}
