#include "foundation/JSONObject.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "engine/base/Log.h"
#include "foundation/DebugManager.h"
#include "foundation/JSONValue.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"

// The keys added out of order since the entries were last sorted follow the sorted part of the
// array; meanwhile every key, sorted or not, is found through an open-addressing table of the
// positions, so a store built key by key never searches the array.
struct JSONObject::Tail {
    std::size_t sorted = 0;
    // Position + 1 of each entry, 0 for a free slot; the size is a power of two, at least twice
    // the entries.
    std::vector<std::uint32_t> slots;

    static std::size_t hashOf(const std::string& key) { return std::hash<std::string_view>()(key); }

    void add(const std::vector<Entry>& entries, std::size_t position) {
        if (slots.size() < entries.size() * 2) {
            std::size_t size = 64;
            while (size < entries.size() * 4) size *= 2;
            slots.assign(size, 0);
            for (std::size_t i = 0; i < entries.size(); ++i) place(entries, i);
            return;
        }
        place(entries, position);
    }
    void place(const std::vector<Entry>& entries, std::size_t position) {
        const std::size_t mask = slots.size() - 1;
        std::size_t slot = hashOf(entries[position].first) & mask;
        while (slots[slot] != 0) slot = (slot + 1) & mask;
        slots[slot] = static_cast<std::uint32_t>(position + 1);
    }
    Entry* find(std::vector<Entry>& entries, const std::string& key) const {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t slot = hashOf(key) & mask; slots[slot] != 0; slot = (slot + 1) & mask) {
            Entry& entry = entries[slots[slot] - 1];
            if (entry.first == key) return &entry;
        }
        return nullptr;
    }
};

JSONObject::JSONObject() { ++liveCount_; }

JSONObject::JSONObject(const JSONObject& other) {
    ++liveCount_;
    other.settle();
    entries_ = other.entries_;
}

JSONObject& JSONObject::operator=(const JSONObject& other) {
    if (this == &other) return *this;
    other.settle();
    entries_ = other.entries_;
    tail_.reset();
    return *this;
}

JSONObject::~JSONObject() { --liveCount_; }

JSONObject::iterator JSONObject::lowerBound(const std::string& key) const {
    const std::size_t sorted = tail_ ? tail_->sorted : entries_.size();
    return std::lower_bound(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(sorted), key,
                            [](const Entry& entry, const std::string& wanted) {
                                return KeyOrder()(entry.first, wanted);
                            });
}

JSONObject::Entry* JSONObject::locate(const std::string& key) const {
    if (tail_) return tail_->find(entries_, key);
    auto it = lowerBound(key);
    return it != entries_.end() && it->first == key ? &*it : nullptr;
}

void JSONObject::settleTail() const {
    const auto middle = entries_.begin() + static_cast<std::ptrdiff_t>(tail_->sorted);
    const auto before = [](const Entry& a, const Entry& b) { return KeyOrder()(a.first, b.first); };
    std::sort(middle, entries_.end(), before);
    std::inplace_merge(entries_.begin(), middle, entries_.end(), before);
    tail_.reset();
}

JSONObject::iterator JSONObject::find(const std::string& key) {
    settle();
    auto it = lowerBound(key);
    return it != entries_.end() && it->first == key ? it : entries_.end();
}

JSONObject::const_iterator JSONObject::find(const std::string& key) const {
    return const_cast<JSONObject*>(this)->find(key);
}

JSONObject::iterator JSONObject::erase(iterator it) {
    if (it == entries_.end()) return it;
    if (tail_) {
        const std::string key = it->first;
        settleTail();
        it = lowerBound(key);
    }
    return entries_.erase(it);
}

void JSONObject::clear() {
    entries_.clear();
    tail_.reset();
}

void JSONObject::swap(JSONObject& other) noexcept {
    entries_.swap(other.entries_);
    tail_.swap(other.tail_);
}

void JSONObject::insertNew(const std::string& key, JSONValue* value) {
    if (!tail_) {
        // In order, as the writer's output and most builders give keys: appended.
        if (entries_.empty() || KeyOrder()(entries_.back().first, key)) {
            entries_.emplace_back(key, value);
            return;
        }
        // A short array moves less than a table costs.
        if (entries_.size() < 32) {
            entries_.emplace(lowerBound(key), key, value);
            return;
        }
        tail_ = std::make_unique<Tail>();
        tail_->sorted = entries_.size();
    }
    entries_.emplace_back(key, value);
    tail_->add(entries_, entries_.size() - 1);
    // Sorted in once the tail is as long as the sorted part: each entry is merged a bounded
    // number of times per doubling of the object.
    if (entries_.size() - tail_->sorted > std::max<std::size_t>(32, tail_->sorted)) settleTail();
}

JSONValue* JSONObject::valueForKey(const std::string& key) const {
    const Entry* entry = locate(key);
    return entry ? entry->second : nullptr;
}

int JSONObject::intValueForKey(const std::string& key) const {
    const JSONValue* value = valueForKey(key);
    if (!value) return 0;
    if (value->IsNumber()) return NumberUtil::truncateSaturated<int>(value->AsNumber());
    if (value->IsString()) return StringUtil::s2i(value->AsString());
    return 0;
}

long JSONObject::longValueForKey(const std::string& key) const {
    const JSONValue* value = valueForKey(key);
    if (!value) return 0;
    if (value->IsNumber()) return NumberUtil::truncateSaturated<long>(value->AsNumber());
    if (value->IsString()) return StringUtil::s2l(value->AsString());
    return 0;
}

float JSONObject::floatValueForKey(const std::string& key) const {
    const JSONValue* value = valueForKey(key);
    if (!value) return 0.0f;
    if (value->IsNumber()) return static_cast<float>(value->AsNumber());
    if (value->IsBool()) return value->AsBool() ? 1.0f : 0.0f;
    if (value->IsString()) {
        float result = StringUtil::s2f(value->AsString());
        return std::isnan(result) ? 0.0f : result;
    }
    return 0.0f;
}

bool JSONObject::boolValueForKey(const std::string& key) const {
    const JSONValue* value = valueForKey(key);
    if (!value) return false;
    if (value->IsNumber()) return value->AsNumber() != 0.0;
    if (value->IsString()) return value->AsString() == "true";
    if (value->IsBool()) return value->AsBool();
    return false;
}

std::string JSONObject::stringValueForKey(const std::string& key) const {
    const JSONValue* value = valueForKey(key);
    return value ? value->stringValue() : std::string();
}

std::vector<JSONValue*> JSONObject::arrayValueForKey(const std::string& key) const {
    const JSONValue* value = valueForKey(key);
    if (!value || !value->IsArray()) return {};
    return value->AsArray();
}

std::vector<std::string> JSONObject::arrayOfStringsValueForKey(const std::string& key) const {
    std::vector<std::string> result;
    for (const JSONValue* item : arrayValueForKey(key)) {
        result.push_back(item ? item->stringValue() : std::string());
    }
    return result;
}

std::vector<int> JSONObject::arrayOfIntsValueForKey(const std::string& key) const {
    std::vector<int> result;
    for (const JSONValue* item : arrayValueForKey(key)) result.push_back(item ? item->intValue() : 0);
    return result;
}

JSONObject* JSONObject::objectValueForKey(const std::string& key) const {
    JSONValue* value = valueForKey(key);
    return value ? value->objectValue() : nullptr;
}

void JSONObject::setValueForKey(JSONValue* value, const std::string& key) {
    if (Entry* entry = locate(key)) {
        // Storing the value the key already holds must not destroy it.
        if (entry->second == value) return;
        delete entry->second;
        if (value) {
            entry->second = value;
            return;
        }
        erase(entries_.begin() + (entry - entries_.data()));
    }
    if (!DebugManager::check(value != nullptr, "JSONObject: null value set")) return;
    insertNew(key, value);
}

void JSONObject::setStringValueForKey(const std::string& value, const std::string& key) {
    setValueForKey(new JSONValue(value), key);
}

void JSONObject::setIntValueForKey(int value, const std::string& key) {
    setValueForKey(new JSONValue(static_cast<double>(value)), key);
}

void JSONObject::setFloatValueForKey(float value, const std::string& key) {
    setValueForKey(new JSONValue(static_cast<double>(value)), key);
}

void JSONObject::setLongValueForKey(long value, const std::string& key) {
    setValueForKey(new JSONValue(StringUtil::l2s(value)), key);
}

void JSONObject::removeValueForKey(const std::string& key) {
    Entry* entry = locate(key);
    if (!entry) return;
    delete entry->second;
    erase(entries_.begin() + (entry - entries_.data()));
}

long JSONObject::globalCount() { return liveCount_; }

void JSONObject::logGlobalCount() {
    if (DebugManager::DEBUG_ENABLED) {
        engine::log(engine::LogPriority::Debug, "JSONObject live count: %ld", liveCount_);
    }
}
