/*
 * Keeps an ordered list in which each entry owns one reference to its object, so an object added
 * twice is retained twice. Entries are released on removal, on clear() and on destruction, after
 * they have left the list.
 */
#include "engine/base/Array.h"

#include <algorithm>
#include <new>

#include "engine/base/Create.h"

namespace engine {

Array* Array::create() { return engine::create(new (std::nothrow) Array); }

Array::~Array() { clear(); }

Object* Array::at(std::size_t index) const { return index < items_.size() ? items_[index] : nullptr; }

void Array::add(Object* object) {
    if (!object) return;
    object->retain();
    items_.push_back(object);
}

void Array::insert(Object* object, std::size_t index) {
    if (!object) return;
    object->retain();
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())), object);
}

// Matches by identity through indexOf(), so it can answer false for an object that contains()
// accepts through isEqual().
bool Array::remove(Object* object) {
    const std::size_t index = indexOf(object);
    return index != npos && removeAt(index);
}

bool Array::removeAt(std::size_t index) {
    if (index >= items_.size()) return false;
    Object* object = items_[index];
    // Erased before the release, which may destroy the object and run code that uses this array.
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    object->release();
    return true;
}

void Array::clear() {
    std::vector<Object*> items;
    // Emptying the member first means code run by a release sees an empty array, and whatever it
    // adds is kept.
    items.swap(items_);
    for (Object* object : items) object->release();
}

bool Array::contains(const Object* object) const {
    if (!object) return false;
    return std::any_of(items_.begin(), items_.end(),
                       [object](const Object* item) { return item == object || item->isEqual(object); });
}

std::size_t Array::indexOf(const Object* object) const {
    auto found = std::find(items_.begin(), items_.end(), object);
    return found == items_.end() ? npos : static_cast<std::size_t>(found - items_.begin());
}

}  // namespace engine
