#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/JSONKey.h"

class JSONValue;

/// The object of the JSON layer: key text to value, in ascending byte order of the keys (the
/// order the writer uses), with typed getters that convert between numbers, texts and bools.
///
/// The entries lie in one array sorted by key, so a parsed object costs one block and lookups
/// search it by halves. Keys of up to 15 bytes lie in their entries, longer ones in blocks of
/// the object's own (a parsed object takes one block for all of them). Keys added out of order wait in a tail of the array until the tail is as
/// long as the sorted part, or until `begin()` or `find()` is called; then it is sorted in.
/// Meanwhile a table of positions finds every key. So an object built key by key in any order
/// costs about what reading it does.
///
/// Iterators, references to entries and the texts of their keys (`first.data()`, views) stay
/// valid until the next insert or erase (also of a value replacing a key's value:
/// `setValueForKey` on a key already present keeps them valid), and until the object is
/// cleared, assigned or destroyed. Pointers to values stay valid until their key is replaced or
/// removed. Keep a key past that with `first.str()`.
///
/// Ownership: values put in through the setters belong to the object, and replacing or removing
/// a key destroys the old value with its children. The object's own destructor does not destroy
/// its values: the `JSONValue` that embeds it does (unless told otherwise), or
/// `JSONUtil::deleteJSONObjectAndChildren`. Copies share the child pointers.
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
    using iterator = std::vector<Entry>::iterator;
    using const_iterator = std::vector<Entry>::const_iterator;

    JSONObject();
    JSONObject(const JSONObject& other);
    JSONObject& operator=(const JSONObject& other);
    /// Not virtual, so that an object embedded in each `JSONValue` costs no table pointer:
    /// never destroy a derived object through a `JSONObject*`.
    ~JSONObject();

    /// Sorts in the keys added since the last call first.
    iterator begin() {
        settle();
        return entries_.begin();
    }
    iterator end() { return entries_.end(); }
    const_iterator begin() const {
        settle();
        return entries_.begin();
    }
    const_iterator end() const { return entries_.end(); }
    /// `end()` when the key is missing.
    iterator find(std::string_view key);
    const_iterator find(std::string_view key) const;
    /// Removes the entry without destroying its value; the iterator of the entry after it.
    iterator erase(iterator it);
    /// Removes every entry without destroying the values (the keys go).
    void clear();
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    /// Exchanges the entries of the two objects; no value is copied or destroyed.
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
    struct Tail;
    struct Side;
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
    /// The reader's way in: entries already in key order, without repeats, their long keys in
    /// keys (which may be null).
    void adoptSorted(std::vector<Entry>&& entries, std::unique_ptr<char[]> keys, std::size_t keyBytes);

    // Unguarded on purpose: all JSON work runs on the main thread.
    static inline long liveCount_ = 0;
    mutable std::vector<Entry> entries_;
    // Present only while the object has long keys or keys added out of order wait to be sorted in.
    mutable std::unique_ptr<Side> side_;
};
