#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/JSONKey.h"

class JSONArena;

class JSONValue;

/// The object of the JSON layer: key text to value, in ascending byte order of the keys (the
/// order the writer uses), with typed getters that convert between numbers, texts and bools.
///
/// The entries lie in one array sorted by key, so lookups search it by halves. Keys of up to 15
/// bytes lie in their entries, longer ones in blocks of the object's own. A parsed object's
/// entries, keys and values lie in its document's `JSONArena`. Keys added out of order wait in a
/// tail of the array until the tail is as long as the sorted part, or until `begin()` or `find()`
/// is called; then it is sorted in. Meanwhile a table of positions finds every key. So an object
/// built key by key in any order costs about what reading it does.
///
/// Iterators, references to entries and the texts of their keys (`first.data()`, views) stay
/// valid until the next insert or erase (also of a value replacing a key's value:
/// `setValueForKey` on a key already present keeps them valid), and until the object is
/// cleared, assigned, swapped or destroyed. Pointers to values stay valid until their key is
/// replaced or removed. Keep a key past that with `first.str()`. Assigning to `second` through
/// an iterator bypasses the setters: in a parsed object, a value put in that way is not
/// destroyed with the document.
///
/// Ownership: values put in through the setters belong to the object, and replacing or removing
/// a key destroys the old value with its children. The object's own destructor does not destroy
/// its values: the `JSONValue` that embeds it does (unless told otherwise), or `destroyValues()`.
/// Copies share the child pointers. An object holding values of a parsed document (its root's
/// object, a copy of it, one that was swapped with it, or given one of its values) keeps the
/// document's memory alive until it is destroyed or `destroyValues()` is called.
///
/// Not for concurrent use, not even for reading: a read may sort in keys added before it.
class JSONObject {
public:
    /// Ascending byte order of the keys, as `std::less<std::string>` orders them, compared eight
    /// bytes at a time without a library call: keys of saved states share long prefixes.
    struct KeyOrder {
        bool operator()(std::string_view a, std::string_view b) const noexcept {
            return less(a.data(), a.size(), b.data(), b.size());
        }
        static bool less(const char* a, std::size_t aSize, const char* b, std::size_t bSize) noexcept {
            const std::size_t common = aSize < bSize ? aSize : bSize;
            const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
            const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
            std::size_t i = 0;
            for (; i + 8 <= common; i += 8) {
                std::uint64_t u;
                std::uint64_t v;
                std::memcpy(&u, x + i, 8);
                std::memcpy(&v, y + i, 8);
                if (u != v) return bigEndian(u) < bigEndian(v);
            }
            for (; i < common; ++i) {
                if (x[i] != y[i]) return x[i] < y[i];
            }
            return aSize < bSize;
        }
        static std::uint64_t bigEndian(std::uint64_t word) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            return __builtin_bswap64(word);
#else
            return word;
#endif
        }
    };
    /// Read as the pair of a map: `first` the key, `second` the value.
    struct Entry {
        JSONKey first;
        JSONValue* second = nullptr;
    };
    using iterator = Entry*;
    using const_iterator = const Entry*;

    JSONObject();
    JSONObject(const JSONObject& other);
    JSONObject& operator=(const JSONObject& other);
    /// Not virtual, so that an object embedded in each `JSONValue` costs no table pointer:
    /// never destroy a derived object through a `JSONObject*`.
    ~JSONObject();

    /// Sorts in the keys added since the last call first.
    iterator begin() {
        settle();
        return entries_;
    }
    iterator end() { return entries_ + size_; }
    const_iterator begin() const {
        settle();
        return entries_;
    }
    const_iterator end() const { return entries_ + size_; }
    /// `end()` when the key is missing.
    iterator find(std::string_view key);
    const_iterator find(std::string_view key) const;
    /// Removes the entry without destroying its value; the iterator of the entry after it.
    iterator erase(iterator it);
    /// Removes every entry without destroying the values (the keys go; a document's memory the
    /// values may lie in stays).
    void clear();
    /// Destroys every value with its children and removes every entry; the memory of documents
    /// held goes with them. A parsed document untouched since it was read is let go at once.
    void destroyValues();
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    /// Exchanges the entries of the two objects, and the documents' memory they hold; no value
    /// is copied or destroyed.
    void swap(JSONObject& other) noexcept;

    /// Null when the key is missing.
    JSONValue* valueForKey(std::string_view key) const;
    bool contains(std::string_view key) const { return locate(key) != nullptr; }

    /// A number truncated toward zero (saturated to the int range, NaN 0); a text's leading
    /// decimal integer; 0 for everything else and for a missing key.
    int intValueForKey(std::string_view key) const;
    /// As `intValueForKey`, in the 64-bit range: epoch seconds are stored this way.
    long longValueForKey(std::string_view key) const;
    /// A number narrowed to float; a text's leading floating-point number (NaN or none gives 0);
    /// a bool as 0 or 1; 0 otherwise.
    float floatValueForKey(std::string_view key) const;
    /// A number that is not 0; a text that is exactly "true"; a bool's value; false otherwise.
    bool boolValueForKey(std::string_view key) const;
    /// A text unchanged; a number or bool as its JSON text; "" otherwise.
    std::string stringValueForKey(std::string_view key) const;

    /// A copy of the element pointers (the values stay owned by the tree); empty unless an array.
    std::vector<JSONValue*> arrayValueForKey(std::string_view key) const;
    /// `JSONValue::stringValue()` of each element.
    std::vector<std::string> arrayOfStringsValueForKey(std::string_view key) const;
    /// `JSONValue::intValue()` of each element (texts are not converted).
    std::vector<int> arrayOfIntsValueForKey(std::string_view key) const;
    /// The nested object held inside the key's value; null when missing or not an object.
    JSONObject* objectValueForKey(std::string_view key) const;

    /// Takes ownership of value. The old value under the key is destroyed first; a null value
    /// removes the key (a development build with assertions stops there).
    void setValueForKey(JSONValue* value, std::string_view key);
    void setStringValueForKey(const std::string& value, std::string_view key);
    void setIntValueForKey(int value, std::string_view key);
    void setFloatValueForKey(float value, std::string_view key);
    /// Stored as a decimal text, as the save file has always held longs.
    void setLongValueForKey(long value, std::string_view key);
    /// Destroys the value and erases the key; a missing key is left alone.
    void removeValueForKey(std::string_view key);

    /// The live count of objects, for development diagnostics.
    static long globalCount();
    /// Logs the live count in a development build; nothing in a release build.
    static void logGlobalCount();

private:
    friend class JSONValue;
    friend class JSONArena;
    struct Tail;
    struct Side;
    // The top bit of `capacity_`: this object lies in a value of a document's arena.
    static constexpr std::uint32_t kInArena = 0x80000000u;
    std::size_t capacity() const { return capacity_ & ~kInArena; }
    bool inArena() const { return (capacity_ & kInArena) != 0; }
    /// Tells the documents this object lies in or holds that it was changed by hand.
    void noteChange();
    /// Keeps the document of value alive while this object holds it.
    void holdDocumentOf(const JSONValue* value);
    /// Room for at least minimum entries in a block of the object's own.
    void reserve(std::size_t minimum);
    void insertAt(std::size_t position, const Entry& entry);
    void eraseAt(std::size_t position);
    void freeEntries() noexcept;
    void copyEntriesOf(const JSONObject& other);
    bool hasTail() const;
    /// The entry under key, sorted in or not; null when missing.
    Entry* locate(std::string_view key) const;
    /// The first sorted entry whose key is not before key.
    iterator lowerBound(std::string_view key) const;
    /// Sorts the tail into the array.
    void settle() const {
        if (side_) settleTail();
    }
    void settleTail() const;
    /// Adds an entry for a key known to be missing.
    void insertNew(std::string_view key, JSONValue* value);
    /// The key as this object keeps it: inline, or copied into its blocks.
    JSONKey keep(std::string_view key);
    /// Counts a long key's text as no longer used, and packs the blocks when most is unused.
    void forget(const JSONKey& key);
    /// Copies the long keys of the entries into blocks of this object.
    void keepAllKeys();
    /// The reader's way in: entries already in key order and without repeats, in the arena
    /// (capacity 0) or in a block from `JSONMemory::allocate` that the object owns from now on.
    void adoptParsed(Entry* entries, std::size_t count, std::size_t capacity) {
        entries_ = entries;
        size_ = static_cast<std::uint32_t>(count);
        capacity_ = static_cast<std::uint32_t>(capacity) | (capacity_ & kInArena);
    }
    /// Keeps arena alive while this object lives (the root object of its document, and every
    /// object given its values); owned by a `std::shared_ptr` already.
    void holdArena(JSONArena* arena);

    // Unguarded on purpose: all JSON work runs on the main thread.
    static inline long liveCount_ = 0;
    // The object's own block when its capacity is not 0; otherwise none or its arena's. A raw
    // pointer, so that an object takes three words and a value four.
    mutable Entry* entries_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
    // Present only while the object has long keys, keys added out of order wait to be sorted
    // in, or it holds documents.
    mutable std::unique_ptr<Side> side_;
};
