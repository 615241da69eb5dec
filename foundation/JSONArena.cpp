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
// Chunks double up to a page while the arena is small, so a small document wastes under a page;
// past a few pages they double up to the largest chunk, so a large one takes few blocks.
constexpr std::size_t kSmallArena = 16 * kPage;
constexpr std::size_t kMaxChunk = 16 * kPage;

std::size_t roundUp(std::size_t size) { return (size + 7) & ~static_cast<std::size_t>(7); }

}  // namespace

JSONArena::JSONArena(std::size_t expectedBytes) {
    // A small document takes a small first chunk: many texts parsed are a few hundred bytes.
    std::size_t first = 4096;
    while (first < expectedBytes && first < kPage) first *= 2;
    nextChunk_ = first;
}

JSONArena::~JSONArena() {
    JSONValue::liveCount_ -= valuesMade_ - valuesDestroyed_;
    JSONObject::liveCount_ -= objectsMade_ - objectsDestroyed_;
    for (void* chunk : chunks_) ::operator delete(chunk, std::align_val_t(kPage));
    for (void* block : blocks_) JSONMemory::release(block);
}

void JSONArena::addChunk(std::size_t minimum) {
    std::size_t size = nextChunk_;
    while (size < minimum) size *= 2;
    // A chunk under a page is the start of one; larger chunks are whole pages.
    if (size > kPage) size = (size + kPage - 1) & ~(kPage - 1);
    chunks_.push_back(::operator new(size, std::align_val_t(kPage)));
    free_ = static_cast<char*>(chunks_.back());
    chunkEnd_ = free_ + size;
    pageEnd_ = free_;
    chunkBytes_ += size;
    nextChunk_ = std::min(nextChunk_ * 2, chunkBytes_ < kSmallArena ? kPage : kMaxChunk);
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
