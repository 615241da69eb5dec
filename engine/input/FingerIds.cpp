/*
 * Keeps one entry for each finger that is down and scans the list for every lookup; an entry's
 * presence is what marks its number as taken.
 */
#include "engine/input/FingerIds.h"

#include <algorithm>

namespace engine {

int FingerIds::acquire(std::int64_t finger) {
    const int known = find(finger);
    if (known >= 0) return known;
    // With `first_` at 1 and numbers 1 and 3 held, the next finger gets 2.
    int id = first_;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const Entry& e) { return e.id == id; })) ++id;
    fingers_.push_back({finger, id});
    return id;
}

int FingerIds::find(std::int64_t finger) const {
    for (const Entry& entry : fingers_) {
        if (entry.finger == finger) return entry.id;
    }
    return -1;
}

int FingerIds::release(std::int64_t finger) {
    for (auto it = fingers_.begin(); it != fingers_.end(); ++it) {
        if (it->finger == finger) {
            const int id = it->id;
            fingers_.erase(it);
            return id;
        }
    }
    return -1;
}

}  // namespace engine
