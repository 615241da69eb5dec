#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "foundation/JSONMemory.h"

class JSONValue;

/// The object of the JSON layer: key text to value, in ascending byte order of the keys (the
/// order the writer uses), with typed getters that convert between numbers, texts and bools.
///
/// Ownership: values put in through the setters belong to the object, and replacing or removing
/// a key destroys the old value with its children. The object's own destructor does not destroy
/// its values: the `JSONValue` that embeds it does (unless told otherwise), or
/// `JSONUtil::deleteJSONObjectAndChildren`. Copies share the child pointers.
class JSONObject {
public:
    /// Ascending byte order of the keys, as `std::less<std::string>` orders them, compared eight
    /// bytes at a time without a library call: keys of saved states share long prefixes.
    struct KeyOrder {
        bool operator()(const std::string& a, const std::string& b) const noexcept {
            const std::size_t common = a.size() < b.size() ? a.size() : b.size();
            const unsigned char* x = reinterpret_cast<const unsigned char*>(a.data());
            const unsigned char* y = reinterpret_cast<const unsigned char*>(b.data());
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
            return a.size() < b.size();
        }
        static std::uint64_t bigEndian(std::uint64_t word) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            return __builtin_bswap64(word);
#else
            return word;
#endif
        }
    };
    using Map = std::map<std::string, JSONValue*, KeyOrder,
                         JSONMemory::Allocator<std::pair<const std::string, JSONValue*>>>;
    using iterator = Map::iterator;
    using const_iterator = Map::const_iterator;

    JSONObject() { ++liveCount_; }
    JSONObject(const JSONObject& other) : map_(other.map_) { ++liveCount_; }
    JSONObject& operator=(const JSONObject& other) {
        map_ = other.map_;
        return *this;
    }
    virtual ~JSONObject() { --liveCount_; }

    iterator begin() { return map_.begin(); }
    iterator end() { return map_.end(); }
    const_iterator begin() const { return map_.begin(); }
    const_iterator end() const { return map_.end(); }
    iterator find(const std::string& key) { return map_.find(key); }
    const_iterator find(const std::string& key) const { return map_.find(key); }
    /// Removes the entry without destroying its value.
    void erase(iterator it) { map_.erase(it); }
    std::size_t size() const { return map_.size(); }
    /// Exchanges the entries of the two objects; no value is copied or destroyed.
    void swap(JSONObject& other) { map_.swap(other.map_); }

    /// Null when the key is missing.
    JSONValue* valueForKey(const std::string& key) const;
    bool contains(const std::string& key) const { return map_.count(key) != 0; }

    /// A number truncated toward zero (saturated to the int range, NaN 0); a text's leading
    /// decimal integer; 0 for everything else and for a missing key.
    int intValueForKey(const std::string& key) const;
    /// As `intValueForKey`, in the 64-bit range: epoch seconds are stored this way.
    long longValueForKey(const std::string& key) const;
    /// A number narrowed to float; a text's leading floating-point number (NaN or none gives 0);
    /// a bool as 0 or 1; 0 otherwise.
    float floatValueForKey(const std::string& key) const;
    /// A number that is not 0; a text that is exactly "true"; a bool's value; false otherwise.
    bool boolValueForKey(const std::string& key) const;
    /// A text unchanged; a number or bool as its JSON text; "" otherwise.
    std::string stringValueForKey(const std::string& key) const;

    /// A copy of the element pointers (the values stay owned by the tree); empty unless an array.
    std::vector<JSONValue*> arrayValueForKey(const std::string& key) const;
    /// `JSONValue::stringValue()` of each element.
    std::vector<std::string> arrayOfStringsValueForKey(const std::string& key) const;
    /// `JSONValue::intValue()` of each element (texts are not converted).
    std::vector<int> arrayOfIntsValueForKey(const std::string& key) const;
    /// The nested object held inside the key's value; null when missing or not an object.
    JSONObject* objectValueForKey(const std::string& key) const;

    /// Takes ownership of value. The old value under the key is destroyed first; a null value
    /// removes the key (a development build with assertions stops there).
    void setValueForKey(JSONValue* value, const std::string& key);
    void setStringValueForKey(const std::string& value, const std::string& key);
    void setIntValueForKey(int value, const std::string& key);
    void setFloatValueForKey(float value, const std::string& key);
    /// Stored as a decimal text: a number value keeps only six significant digits when written.
    void setLongValueForKey(long value, const std::string& key);
    /// Destroys the value and erases the key; a missing key is left alone.
    void removeValueForKey(const std::string& key);

    /// The live count of objects, for development diagnostics.
    static long globalCount();
    /// Logs the live count in a development build; nothing in a release build.
    static void logGlobalCount();

private:
    friend class JSONValue;
    // Unguarded on purpose: all JSON work runs on the main thread.
    static inline long liveCount_ = 0;
    Map map_;
};
