#include "foundation/JSONObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

    static std::size_t hashOf(std::string_view key) { return std::hash<std::string_view>()(key); }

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
    Entry* find(std::vector<Entry>& entries, std::string_view key) const {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t slot = hashOf(key) & mask; slots[slot] != 0; slot = (slot + 1) & mask) {
            Entry& entry = entries[slots[slot] - 1];
            if (entry.first == key) return &entry;
        }
        return nullptr;
    }
};

// The texts of the long keys, in blocks that never move, so a key points into them for as long
// as the object keeps it; and the tail, while there is one.
struct JSONObject::Side {
    std::unique_ptr<Tail> tail;
    std::vector<std::unique_ptr<char[]>> blocks;
    char* free = nullptr;
    std::size_t room = 0;
    std::size_t lastBlock = 0;
    // Bytes of key texts in the blocks, NULs included, still used and no longer used.
    std::size_t used = 0;
    std::size_t unused = 0;

    void addBlock(std::unique_ptr<char[]> block, std::size_t size) {
        free = block.get() + size;
        room = 0;
        lastBlock = size;
        used += size;
        blocks.push_back(std::move(block));
    }
    const char* store(std::string_view text) {
        const std::size_t size = text.size() + 1;
        if (size > room) {
            lastBlock = std::max<std::size_t>(size, std::min<std::size_t>(std::max<std::size_t>(256, lastBlock * 2), 65536));
            blocks.emplace_back(new char[lastBlock]);
            free = blocks.back().get();
            room = lastBlock;
        }
        char* at = free;
        std::memcpy(at, text.data(), text.size());
        at[text.size()] = 0;
        free += size;
        room -= size;
        used += size;
        return at;
    }
};

JSONObject::JSONObject() { ++liveCount_; }

JSONObject::JSONObject(const JSONObject& other) {
    ++liveCount_;
    other.settle();
    entries_ = other.entries_;
    keepAllKeys();
}

JSONObject& JSONObject::operator=(const JSONObject& other) {
    if (this == &other) return *this;
    other.settle();
    side_.reset();
    entries_ = other.entries_;
    keepAllKeys();
    return *this;
}

JSONObject::~JSONObject() { --liveCount_; }

bool JSONObject::hasTail() const { return side_ && side_->tail; }

JSONKey JSONObject::keep(std::string_view key) {
    if (key.size() <= JSONKey::INLINE_MAX) return JSONKey::inlined(key.data(), key.size());
    if (!side_) side_ = std::make_unique<Side>();
    return JSONKey::outside(side_->store(key), key.size());
}

void JSONObject::keepAllKeys() {
    std::size_t bytes = 0;
    for (const Entry& entry : entries_) bytes += entry.first.isInline() ? 0 : entry.first.size() + 1;
    if (bytes == 0) return;
    if (!side_) side_ = std::make_unique<Side>();
    std::unique_ptr<char[]> block(new char[bytes]);
    char* at = block.get();
    for (Entry& entry : entries_) {
        if (entry.first.isInline()) continue;
        const std::size_t size = entry.first.size();
        std::memcpy(at, entry.first.data(), size);
        at[size] = 0;
        entry.first = JSONKey::outside(at, size);
        at += size + 1;
    }
    side_->addBlock(std::move(block), bytes);
}

void JSONObject::forget(const JSONKey& key) {
    if (key.isInline() || !side_) return;
    side_->unused += key.size() + 1;
    side_->used -= key.size() + 1;
    // Packed once most of the blocks is unused, so a store whose keys come and go stays small.
    if (side_->unused < 4096 || side_->unused < side_->used) return;
    // The old blocks hold the texts until they are copied.
    const std::unique_ptr<Side> old = std::move(side_);
    keepAllKeys();
    if (old->tail) {
        if (!side_) side_ = std::make_unique<Side>();
        side_->tail = std::move(old->tail);
    }
}

void JSONObject::adoptSorted(std::vector<Entry>&& entries, std::unique_ptr<char[]> keys, std::size_t keyBytes) {
    entries_ = std::move(entries);
    if (!keys) return;
    side_ = std::make_unique<Side>();
    side_->addBlock(std::move(keys), keyBytes);
}

JSONObject::iterator JSONObject::lowerBound(std::string_view key) const {
    const std::size_t sorted = hasTail() ? side_->tail->sorted : entries_.size();
    return std::lower_bound(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(sorted), key,
                            [](const Entry& entry, std::string_view wanted) {
                                return KeyOrder()(entry.first, wanted);
                            });
}

JSONObject::Entry* JSONObject::locate(std::string_view key) const {
    if (hasTail()) return side_->tail->find(entries_, key);
    auto it = lowerBound(key);
    return it != entries_.end() && it->first == key ? &*it : nullptr;
}

void JSONObject::settleTail() const {
    if (!hasTail()) return;
    const auto middle = entries_.begin() + static_cast<std::ptrdiff_t>(side_->tail->sorted);
    const auto before = [](const Entry& a, const Entry& b) { return KeyOrder()(a.first, b.first); };
    std::sort(middle, entries_.end(), before);
    std::inplace_merge(entries_.begin(), middle, entries_.end(), before);
    side_->tail.reset();
}

JSONObject::iterator JSONObject::find(std::string_view key) {
    settle();
    auto it = lowerBound(key);
    return it != entries_.end() && it->first == key ? it : entries_.end();
}

JSONObject::const_iterator JSONObject::find(std::string_view key) const {
    return const_cast<JSONObject*>(this)->find(key);
}

JSONObject::iterator JSONObject::erase(iterator it) {
    if (it == entries_.end()) return it;
    if (hasTail()) {
        const std::string key = it->first.str();
        settleTail();
        it = lowerBound(key);
    }
    const std::ptrdiff_t at = it - entries_.begin();
    const JSONKey key = it->first;
    entries_.erase(it);
    forget(key);
    return entries_.begin() + at;
}

void JSONObject::clear() {
    entries_.clear();
    side_.reset();
}

void JSONObject::swap(JSONObject& other) noexcept {
    entries_.swap(other.entries_);
    side_.swap(other.side_);
}

void JSONObject::insertNew(std::string_view key, JSONValue* value) {
    if (!hasTail()) {
        // In order, as the writer's output and most builders give keys: appended.
        if (entries_.empty() || KeyOrder()(entries_.back().first, key)) {
            entries_.push_back(Entry{keep(key), value});
            return;
        }
        // A short array moves less than a table costs.
        if (entries_.size() < 32) {
            const auto at = lowerBound(key);
            const std::ptrdiff_t position = at - entries_.begin();
            const JSONKey kept = keep(key);
            entries_.insert(entries_.begin() + position, Entry{kept, value});
            return;
        }
        if (!side_) side_ = std::make_unique<Side>();
        side_->tail = std::make_unique<Tail>();
        side_->tail->sorted = entries_.size();
    }
    entries_.push_back(Entry{keep(key), value});
    Tail& tail = *side_->tail;
    tail.add(entries_, entries_.size() - 1);
    // Sorted in once the tail is as long as the sorted part: each entry is merged a bounded
    // number of times per doubling of the object.
    if (entries_.size() - tail.sorted > std::max<std::size_t>(32, tail.sorted)) settleTail();
}

JSONValue* JSONObject::valueForKey(std::string_view key) const {
    const Entry* entry = locate(key);
    return entry ? entry->second : nullptr;
}

int JSONObject::intValueForKey(std::string_view key) const {
    const JSONValue* value = valueForKey(key);
    if (!value) return 0;
    if (value->IsNumber()) return NumberUtil::truncateSaturated<int>(value->AsNumber());
    if (value->IsString()) return StringUtil::s2i(value->AsString());
    return 0;
}

long JSONObject::longValueForKey(std::string_view key) const {
    const JSONValue* value = valueForKey(key);
    if (!value) return 0;
    if (value->IsNumber()) return NumberUtil::truncateSaturated<long>(value->AsNumber());
    if (value->IsString()) return StringUtil::s2l(value->AsString());
    return 0;
}

float JSONObject::floatValueForKey(std::string_view key) const {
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

bool JSONObject::boolValueForKey(std::string_view key) const {
    const JSONValue* value = valueForKey(key);
    if (!value) return false;
    if (value->IsNumber()) return value->AsNumber() != 0.0;
    if (value->IsString()) return value->AsString() == "true";
    if (value->IsBool()) return value->AsBool();
    return false;
}

std::string JSONObject::stringValueForKey(std::string_view key) const {
    const JSONValue* value = valueForKey(key);
    return value ? value->stringValue() : std::string();
}

std::vector<JSONValue*> JSONObject::arrayValueForKey(std::string_view key) const {
    const JSONValue* value = valueForKey(key);
    if (!value || !value->IsArray()) return {};
    return value->AsArray();
}

std::vector<std::string> JSONObject::arrayOfStringsValueForKey(std::string_view key) const {
    std::vector<std::string> result;
    for (const JSONValue* item : arrayValueForKey(key)) {
        result.push_back(item ? item->stringValue() : std::string());
    }
    return result;
}

std::vector<int> JSONObject::arrayOfIntsValueForKey(std::string_view key) const {
    std::vector<int> result;
    for (const JSONValue* item : arrayValueForKey(key)) result.push_back(item ? item->intValue() : 0);
    return result;
}

JSONObject* JSONObject::objectValueForKey(std::string_view key) const {
    JSONValue* value = valueForKey(key);
    return value ? value->objectValue() : nullptr;
}

void JSONObject::setValueForKey(JSONValue* value, std::string_view key) {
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

void JSONObject::setStringValueForKey(const std::string& value, std::string_view key) {
    setValueForKey(new JSONValue(value), key);
}

void JSONObject::setIntValueForKey(int value, std::string_view key) {
    setValueForKey(new JSONValue(static_cast<double>(value)), key);
}

void JSONObject::setFloatValueForKey(float value, std::string_view key) {
    setValueForKey(new JSONValue(static_cast<double>(value)), key);
}

void JSONObject::setLongValueForKey(long value, std::string_view key) {
    setValueForKey(new JSONValue(StringUtil::l2s(value)), key);
}

void JSONObject::removeValueForKey(std::string_view key) {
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
