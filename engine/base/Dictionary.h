#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

class Array;
class String;

/// String keys to retained engine objects, kept in insertion (document) order.
///
/// Replacing a key's value keeps the key's place. The typed getters answer their neutral value
/// (null, 0, false, the given default) when the key is missing or holds another type.
class Dictionary : public Object {
public:
    static Dictionary* create();
    /// Reads a property list through `Files`; null when the file is missing or malformed.
    /// Main thread only (the result is autoreleased); loader threads use `PlistReader::parse…`.
    static Dictionary* fromPlistFile(const std::string& path);
    /// Reads a property list from memory; null when malformed or when the root is not a dict.
    static Dictionary* fromPlistData(const char* bytes, std::size_t length);

    Dictionary();
    ~Dictionary() override;
    /// Dictionaries alive right now, for the developer log.
    static long liveCount();

    std::size_t count() const { return entries_.size(); }
    bool has(const std::string& key) const { return index_.count(key) != 0; }
    Object* object(const std::string& key) const;
    String* stringValue(const std::string& key) const;
    Array* arrayValue(const std::string& key) const;
    Dictionary* dictionaryValue(const std::string& key) const;
    /// The text of a `String` value, else `fallback`.
    std::string text(const std::string& key, const std::string& fallback = {}) const;
    int intValue(const std::string& key, int fallback = 0) const;
    float floatValue(const std::string& key, float fallback = 0.0f) const;
    bool boolValue(const std::string& key, bool fallback = false) const;

    /// Stores and retains; a null value removes the key.
    void set(const std::string& key, Object* value);
    bool remove(const std::string& key);
    void clear();
    /// The keys in insertion order.
    std::vector<std::string> keys() const;

    using Entry = std::pair<std::string, Object*>;
    using const_iterator = std::vector<Entry>::const_iterator;
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace engine
