#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Object.h"
#include "engine/input/Touch.h"

namespace engine {

/// The touches of one phase, retained, in the order their fingers came down.
class TouchSet : public Object {
public:
    static TouchSet* create();

    /// Adds once; null and repeats are ignored.
    void add(Touch* touch);
    bool remove(Touch* touch);
    bool contains(const Touch* touch) const;
    std::size_t count() const { return touches_.size(); }
    bool empty() const { return touches_.empty(); }
    /// The first touch, or null.
    Touch* any() const { return touches_.empty() ? nullptr : touches_.front().get(); }
    Touch* at(std::size_t index) const { return index < touches_.size() ? touches_[index].get() : nullptr; }

    class const_iterator {
    public:
        explicit const_iterator(std::vector<RefPtr<Touch>>::const_iterator it) : it_(it) {}
        Touch* operator*() const { return it_->get(); }
        const_iterator& operator++() {
            ++it_;
            return *this;
        }
        bool operator!=(const const_iterator& o) const { return it_ != o.it_; }
        bool operator==(const const_iterator& o) const { return it_ == o.it_; }

    private:
        std::vector<RefPtr<Touch>>::const_iterator it_;
    };
    const_iterator begin() const { return const_iterator(touches_.begin()); }
    const_iterator end() const { return const_iterator(touches_.end()); }

private:
    std::vector<RefPtr<Touch>> touches_;
};

}  // namespace engine
