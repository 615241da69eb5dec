#include "foundation/JSONObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/base/Log.h"
#include "foundation/DebugManager.h"
#include "foundation/JSONArena.h"
#include "foundation/JSONMemory.h"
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

    // Eight bytes at a time and inline: keys are short, and the library's hash is a call that
    // costs more than the probe.
    static std::size_t hashOf(std::string_view key) {
        const char* p = key.data();
        std::size_t left = key.size();
        std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ left;
        for (; left >= 8; p += 8, left -= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
            hash ^= hash >> 32;
        }
        if (left) {
            std::uint64_t word = 0;
            std::memcpy(&word, p, left);
            hash = (hash ^ word) * 0xC4CEB9FE1A85EC53ull;
        }
        hash ^= hash >> 33;
        hash *= 0xFF51AFD7ED558CCDull;
        return static_cast<std::size_t>(hash ^ (hash >> 33));
    }

    void add(const Entry* entries, std::size_t count, std::size_t position) {
        if (slots.size() < count * 2) {
            std::size_t size = 64;
            while (size < count * 4) size *= 2;
            slots.assign(size, 0);
            for (std::size_t i = 0; i < count; ++i) place(entries, i);
            return;
        }
        place(entries, position);
    }
    void place(const Entry* entries, std::size_t position) {
        const std::size_t mask = slots.size() - 1;
        std::size_t slot = hashOf(entries[position].first) & mask;
        while (slots[slot] != 0) slot = (slot + 1) & mask;
        slots[slot] = static_cast<std::uint32_t>(position + 1);
    }
    Entry* find(Entry* entries, std::string_view key) const {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t slot = hashOf(key) & mask; slots[slot] != 0; slot = (slot + 1) & mask) {
            Entry& entry = entries[slots[slot] - 1];
            if (entry.first == key) return &entry;
        }
        return nullptr;
    }
};

// The texts of the long keys, in blocks that never move, so a key points into them for as long
// as the object keeps it; the tail, while there is one; the documents whose values it holds.
struct JSONObject::Side {
    std::unique_ptr<Tail> tail;
    std::vector<std::shared_ptr<JSONArena>> arenas;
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
    copyEntriesOf(other);
}

JSONObject& JSONObject::operator=(const JSONObject& other) {
    if (this == &other) return *this;
    noteChange();
    // The documents held stay held: the entries dropped may be owned elsewhere.
    std::vector<std::shared_ptr<JSONArena>> held;
    if (side_) held = std::move(side_->arenas);
    freeEntries();
    side_.reset();
    copyEntriesOf(other);
    if (!held.empty()) {
        if (!side_) side_ = std::make_unique<Side>();
        for (auto& arena : held) side_->arenas.push_back(std::move(arena));
    }
    return *this;
}

JSONObject::~JSONObject() {
    --liveCount_;
    if (inArena()) JSONMemory::arenaOf(this)->countObjectDestroyed();
    freeEntries();
}

void JSONObject::copyEntriesOf(const JSONObject& other) {
    other.settle();
    if (other.size_) reserve(other.size_);
    if (other.size_) std::memcpy(static_cast<void*>(entries_), other.entries_, other.size_ * sizeof(Entry));
    size_ = other.size_;
    keepAllKeys();
    // The copy shares the values, so it shares the documents they lie in.
    if (other.side_ && !other.side_->arenas.empty()) {
        if (!side_) side_ = std::make_unique<Side>();
        side_->arenas.insert(side_->arenas.end(), other.side_->arenas.begin(), other.side_->arenas.end());
    }
    if (other.inArena()) holdArena(JSONMemory::arenaOf(&other));
}

void JSONObject::freeEntries() noexcept {
    if (capacity()) JSONMemory::release(entries_);
    entries_ = nullptr;
    size_ = 0;
    capacity_ &= kInArena;
}

void JSONObject::reserve(std::size_t minimum) {
    const std::size_t have = capacity();
    if (have >= minimum && have) return;
    const std::size_t grown = std::max<std::size_t>(minimum, have ? have * 2 : (size_ ? size_ + size_ / 2 : 4));
    Entry* block;
    if (have) {
        block = static_cast<Entry*>(JSONMemory::resize(entries_, grown * sizeof(Entry)));
    } else {
        // Borrowed from a document, or none yet: copied out.
        block = static_cast<Entry*>(JSONMemory::allocate(grown * sizeof(Entry)));
        if (size_) std::memcpy(static_cast<void*>(block), entries_, size_ * sizeof(Entry));
    }
    entries_ = block;
    capacity_ = static_cast<std::uint32_t>(grown) | (capacity_ & kInArena);
}

void JSONObject::insertAt(std::size_t position, const Entry& entry) {
    if (size_ + 1 > capacity()) reserve(size_ + 1);
    if (position < size_) {
        std::memmove(static_cast<void*>(entries_ + position + 1), entries_ + position, (size_ - position) * sizeof(Entry));
    }
    entries_[position] = entry;
    ++size_;
}

void JSONObject::eraseAt(std::size_t position) {
    std::memmove(static_cast<void*>(entries_ + position), entries_ + position + 1, (size_ - position - 1) * sizeof(Entry));
    --size_;
}

void JSONObject::noteChange() {
    if (inArena()) JSONMemory::arenaOf(this)->markChanged();
    if (side_) {
        for (const auto& arena : side_->arenas) arena->markChanged();
    }
}

void JSONObject::holdArena(JSONArena* arena) {
    // An object of the same document would keep its own memory alive.
    if (inArena() && JSONMemory::arenaOf(this) == arena) return;
    if (side_) {
        for (const auto& held : side_->arenas) {
            if (held.get() == arena) return;
        }
    } else {
        side_ = std::make_unique<Side>();
    }
    side_->arenas.push_back(arena->shared_from_this());
}

void JSONObject::holdDocumentOf(const JSONValue* value) {
    if (value && value->inArena()) holdArena(JSONMemory::arenaOf(value));
}

bool JSONObject::hasTail() const { return side_ && side_->tail; }

JSONKey JSONObject::keep(std::string_view key) {
    if (key.size() <= JSONKey::INLINE_MAX) return JSONKey::inlined(key.data(), key.size());
    if (!side_) side_ = std::make_unique<Side>();
    return JSONKey::outside(side_->store(key), key.size());
}

void JSONObject::keepAllKeys() {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < size_; ++i) bytes += entries_[i].first.isInline() ? 0 : entries_[i].first.size() + 1;
    if (bytes == 0) return;
    if (!side_) side_ = std::make_unique<Side>();
    std::unique_ptr<char[]> block(new char[bytes]);
    char* at = block.get();
    for (std::size_t i = 0; i < size_; ++i) {
        JSONKey& key = entries_[i].first;
        if (key.isInline()) continue;
        const std::size_t size = key.size();
        std::memcpy(at, key.data(), size);
        at[size] = 0;
        key = JSONKey::outside(at, size);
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
    if (old->tail || !old->arenas.empty()) {
        if (!side_) side_ = std::make_unique<Side>();
        side_->tail = std::move(old->tail);
        side_->arenas = std::move(old->arenas);
    }
}

JSONObject::iterator JSONObject::lowerBound(std::string_view key) const {
    const std::size_t sorted = hasTail() ? side_->tail->sorted : size_;
    return std::lower_bound(entries_, entries_ + sorted, key, [](const Entry& entry, std::string_view wanted) {
        return KeyOrder()(entry.first, wanted);
    });
}

JSONObject::Entry* JSONObject::locate(std::string_view key) const {
    if (hasTail()) return side_->tail->find(entries_, key);
    auto it = lowerBound(key);
    return it != entries_ + size_ && it->first == key ? it : nullptr;
}

void JSONObject::settleTail() const {
    if (!hasTail()) return;
    Entry* const middle = entries_ + side_->tail->sorted;
    const auto before = [](const Entry& a, const Entry& b) { return KeyOrder()(a.first, b.first); };
    std::sort(middle, entries_ + size_, before);
    std::inplace_merge(entries_, middle, entries_ + size_, before);
    side_->tail.reset();
}

JSONObject::iterator JSONObject::find(std::string_view key) {
    settle();
    auto it = lowerBound(key);
    return it != end() && it->first == key ? it : end();
}

JSONObject::const_iterator JSONObject::find(std::string_view key) const {
    return const_cast<JSONObject*>(this)->find(key);
}

JSONObject::iterator JSONObject::erase(iterator it) {
    if (it == end()) return it;
    noteChange();
    if (hasTail()) {
        const std::string key = it->first.str();
        settleTail();
        it = lowerBound(key);
    }
    const std::size_t at = static_cast<std::size_t>(it - entries_);
    const JSONKey key = it->first;
    eraseAt(at);
    forget(key);
    return entries_ + at;
}

void JSONObject::clear() {
    noteChange();
    freeEntries();
    if (!side_) return;
    std::vector<std::shared_ptr<JSONArena>> held = std::move(side_->arenas);
    side_.reset();
    if (held.empty()) return;
    side_ = std::make_unique<Side>();
    side_->arenas = std::move(held);
}

void JSONObject::destroyValues() {
    // An object holding only documents untouched since they were read holds their values and
    // nothing else (every change marks the documents held): those need no destructor, and
    // their memory goes in a few blocks.
    bool untouched = side_ && !side_->arenas.empty();
    if (untouched) {
        for (const auto& held : side_->arenas) untouched = untouched && !held->changed();
    }
    for (std::size_t i = 0; !untouched && i < size_; ++i) {
        if (i + 4 < size_) __builtin_prefetch(entries_[i + 4].second);
        delete entries_[i].second;
    }
    freeEntries();
    side_.reset();
}

void JSONObject::swap(JSONObject& other) noexcept {
    // The documents held move with the entries, so only a document holding either object changes;
    // the entries of an object inside a document lie in it, so the other object holds it after.
    JSONArena* const mine = inArena() ? JSONMemory::arenaOf(this) : nullptr;
    JSONArena* const theirs = other.inArena() ? JSONMemory::arenaOf(&other) : nullptr;
    if (mine) mine->markChanged();
    if (theirs) theirs->markChanged();
    std::swap(entries_, other.entries_);
    std::swap(size_, other.size_);
    // Where each object lies does not move with its entries.
    const std::uint32_t capacity = capacity_ & ~kInArena;
    capacity_ = (other.capacity_ & ~kInArena) | (capacity_ & kInArena);
    other.capacity_ = capacity | (other.capacity_ & kInArena);
    side_.swap(other.side_);
    if (mine) other.holdArena(mine);
    if (theirs) holdArena(theirs);
}

void JSONObject::insertNew(std::string_view key, JSONValue* value) {
    if (!hasTail()) {
        // In order, as the writer's output and most builders give keys: appended.
        if (size_ == 0 || KeyOrder()(entries_[size_ - 1].first, key)) {
            insertAt(size_, Entry{keep(key), value});
            return;
        }
        // A short array moves less than a table costs.
        if (size_ < 32) {
            const std::size_t position = static_cast<std::size_t>(lowerBound(key) - entries_);
            const JSONKey kept = keep(key);
            insertAt(position, Entry{kept, value});
            return;
        }
        if (!side_) side_ = std::make_unique<Side>();
        side_->tail = std::make_unique<Tail>();
        side_->tail->sorted = size_;
    }
    insertAt(size_, Entry{keep(key), value});
    Tail& tail = *side_->tail;
    tail.add(entries_, size_, size_ - 1);
    // Sorted in once the tail is as long as the sorted part: each entry is merged a bounded
    // number of times per doubling of the object.
    if (size_ - tail.sorted > std::max<std::size_t>(32, tail.sorted)) settleTail();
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
    const JSONValue::Items items = value->AsArray();
    return std::vector<JSONValue*>(items.begin(), items.end());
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
        holdDocumentOf(value);
        noteChange();
        delete entry->second;
        if (value) {
            entry->second = value;
            return;
        }
        erase(entry);
    }
    if (!DebugManager::check(value != nullptr, "JSONObject: null value set")) return;
    // Held before the change is noted, so that document is marked too: this object's other
    // values lie outside it.
    holdDocumentOf(value);
    noteChange();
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
    noteChange();
    delete entry->second;
    erase(entry);
}

long JSONObject::globalCount() { return liveCount_; }

void JSONObject::logGlobalCount() {
    if (DebugManager::DEBUG_ENABLED) {
        engine::log(engine::LogPriority::Debug, "JSONObject live count: %ld", liveCount_);
    }
}
