#pragma once

#include <cstddef>
#include <memory>
#include <vector>

/// The memory of one parsed JSON document: its values, arrays' elements, objects' entries and
/// long texts are cut from a few large blocks, and the whole goes at once when the last object
/// holding the arena lets it go (see `JSONObject`), without visiting a value.
///
/// Values lie in pages headed by the arena (`JSONMemory::arenaOf`), so destroying one alone gives
/// no memory back and needs no walk up to its owner. The arena notes when any of its objects is
/// changed by hand: until then nothing in the document points outside it, and its values need no
/// destructor.
///
/// Each thread keeps a few freed chunks of the largest size (8 MB at most) for its next document.
class JSONArena : public std::enable_shared_from_this<JSONArena> {
public:
    /// expectedBytes sizes the first block (a document's text length is a fair guess).
    explicit JSONArena(std::size_t expectedBytes = 0);
    ~JSONArena();
    JSONArena(const JSONArena&) = delete;
    JSONArena& operator=(const JSONArena&) = delete;

    /// Room for one value of size bytes (at most `JSONMemory::MAX_POOLED`), 8-aligned, in a page
    /// of this arena.
    void* takeValue(std::size_t size);
    /// Room for size bytes, 8-aligned; never null.
    void* takeBytes(std::size_t size);
    /// Takes block, from `JSONMemory::allocate`, to free with the arena.
    void adoptBlock(void* block) { blocks_.push_back(block); }
    /// A copy of the text followed by a NUL.
    char* copyText(const char* text, std::size_t size);

    /// Something in the document was set, removed or replaced by hand.
    void markChanged() { changed_ = true; }
    bool changed() const { return changed_; }

    /// Counts values and objects made here and destroyed here, so that the live counts stay
    /// true when the arena goes with values never destroyed.
    void countMade(long values, long objects) {
        valuesMade_ += values;
        objectsMade_ += objects;
    }
    void countValueDestroyed() { ++valuesDestroyed_; }
    void countObjectDestroyed() { ++objectsDestroyed_; }

private:
    void* bump(std::size_t size);
    void addChunk(std::size_t minimum);

    struct Chunk {
        void* block;
        std::size_t size;
    };
    // Page-aligned chunks of whole pages (or the start of one), each page headed by this arena.
    std::vector<Chunk> chunks_;
    // Blocks too large for a page, apart.
    std::vector<void*> blocks_;
    char* free_ = nullptr;
    char* pageEnd_ = nullptr;
    char* chunkEnd_ = nullptr;
    std::size_t nextChunk_;
    std::size_t chunkBytes_ = 0;
    bool changed_ = false;
    long valuesMade_ = 0;
    long objectsMade_ = 0;
    long valuesDestroyed_ = 0;
    long objectsDestroyed_ = 0;
};
