#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

/// An ordered list of retained engine objects.
///
/// Adding retains, removing releases. Null elements are refused. Iterating with `begin()`/`end()`
/// while the array changes is not allowed; take `snapshot()` for that.
class Array : public Object {
public:
    static Array* create();

    Array() = default;
    ~Array() override;

    std::size_t count() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    /// The element at `index`, or null when out of range.
    Object* at(std::size_t index) const;
    Object* first() const { return at(0); }
    Object* last() const { return items_.empty() ? nullptr : items_.back(); }

    /// Appends and retains; null is ignored.
    void add(Object* object);
    /// Inserts before `index` (clamped to the end); null is ignored.
    void insert(Object* object, std::size_t index);
    /// Removes the first occurrence; false when absent.
    bool remove(Object* object);
    /// Removes the element at `index`; false when out of range.
    bool removeAt(std::size_t index);
    void clear();
    /// True when an element is this object or `isEqual` to it.
    bool contains(const Object* object) const;
    /// Index of the object itself, or `npos`.
    std::size_t indexOf(const Object* object) const;

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    using const_iterator = std::vector<Object*>::const_iterator;
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    /// A retained copy of the elements, safe to walk while the array changes.
    std::vector<RefPtr<Object>> snapshot() const { return {items_.begin(), items_.end()}; }

private:
    std::vector<Object*> items_;
};

}  // namespace engine
