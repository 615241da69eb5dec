/*
 * Keeps entries in a vector for order and a hash map from key to vector position for lookup. The
 * two change together: after each change, the map must give i for the key of entries_[i]. The
 * dictionary owns one reference to each stored value, taken by set() and given up by replacement,
 * remove(), clear() or destruction. The typed getters all go through object() and return borrowed
 * pointers or converted text, so a caller that keeps a value must retain it.
 */
#include "engine/base/Dictionary.h"

#include <atomic>
#include <new>

#include "engine/base/Array.h"
#include "engine/base/Create.h"
#include "engine/base/String.h"
#include "engine/files/PlistReader.h"

namespace engine {

namespace {
// Plists are parsed on loader threads too.
std::atomic<long> g_liveDictionaries{0};
}  // namespace

Dictionary::Dictionary() { g_liveDictionaries.fetch_add(1, std::memory_order_relaxed); }

long Dictionary::liveCount() { return g_liveDictionaries.load(std::memory_order_relaxed); }

Dictionary* Dictionary::create() { return engine::create(new (std::nothrow) Dictionary); }

Dictionary* Dictionary::fromPlistFile(const std::string& path) { return PlistReader::readFile(path); }

Dictionary* Dictionary::fromPlistData(const char* bytes, std::size_t length) {
    return PlistReader::readData(bytes, length);
}

Dictionary::~Dictionary() {
    clear();
    g_liveDictionaries.fetch_sub(1, std::memory_order_relaxed);
}

Object* Dictionary::object(const std::string& key) const {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : entries_[found->second].second;
}

// A dynamic_cast of null is null, so a missing key and a value of another type look the same to
// callers.
String* Dictionary::stringValue(const std::string& key) const { return dynamic_cast<String*>(object(key)); }

Array* Dictionary::arrayValue(const std::string& key) const { return dynamic_cast<Array*>(object(key)); }

Dictionary* Dictionary::dictionaryValue(const std::string& key) const {
    return dynamic_cast<Dictionary*>(object(key));
}

std::string Dictionary::text(const std::string& key, const std::string& fallback) const {
    String* value = stringValue(key);
    return value ? value->str() : fallback;
}

int Dictionary::intValue(const std::string& key, int fallback) const {
    String* value = stringValue(key);
    return value ? value->intValue() : fallback;
}

float Dictionary::floatValue(const std::string& key, float fallback) const {
    String* value = stringValue(key);
    return value ? value->floatValue() : fallback;
}

bool Dictionary::boolValue(const std::string& key, bool fallback) const {
    String* value = stringValue(key);
    return value ? value->boolValue() : fallback;
}

void Dictionary::set(const std::string& key, Object* value) {
    if (!value) {
        remove(key);
        return;
    }
    // Retaining before the old value is released keeps the object alive when the same one is set
    // again under its key.
    value->retain();
    auto found = index_.find(key);
    if (found != index_.end()) {
        Object* old = entries_[found->second].second;
        entries_[found->second].second = value;
        // Released last, when the slot already holds the new value, because a destructor may run
        // here.
        old->release();
        return;
    }
    // The size before the append is the position the new entry will take, so this must precede
    // emplace_back.
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, value);
}

bool Dictionary::remove(const std::string& key) {
    auto found = index_.find(key);
    if (found == index_.end()) return false;
    const std::size_t position = found->second;
    Object* old = entries_[position].second;
    index_.erase(found);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
    // Later entries moved down by one, so their positions are rewritten: removing position 1 of 4
    // turns 2 and 3 into 1 and 2.
    for (std::size_t i = position; i < entries_.size(); ++i) index_[entries_[i].first] = i;
    old->release();
    return true;
}

void Dictionary::clear() {
    // Emptying both members before any release means a destructor that looks in here finds a
    // consistent, empty dictionary.
    std::vector<Entry> entries;
    entries.swap(entries_);
    index_.clear();
    for (auto& entry : entries) entry.second->release();
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> result;
    result.reserve(entries_.size());
    for (const auto& entry : entries_) result.push_back(entry.first);
    return result;
}

}  // namespace engine
