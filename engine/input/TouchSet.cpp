/*
 * Holds each touch once, matched by address, in the order added, and its references keep the
 * touches alive for as long as the set holds them.
 */
#include "engine/input/TouchSet.h"

#include <algorithm>
#include <new>

#include "engine/base/Create.h"

namespace engine {

TouchSet* TouchSet::create() { return engine::create(new (std::nothrow) TouchSet); }

void TouchSet::add(Touch* touch) {
    if (!touch || contains(touch)) return;
    touches_.emplace_back(touch);
}

bool TouchSet::remove(Touch* touch) {
    auto found = std::find_if(touches_.begin(), touches_.end(), [touch](const RefPtr<Touch>& t) { return t.get() == touch; });
    if (found == touches_.end()) return false;
    // Later touches move down one place, so their at() indexes change but their order does not.
    touches_.erase(found);
    return true;
}

bool TouchSet::contains(const Touch* touch) const {
    return std::any_of(touches_.begin(), touches_.end(), [touch](const RefPtr<Touch>& t) { return t.get() == touch; });
}

}  // namespace engine
