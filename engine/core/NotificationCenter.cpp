/*
 * Keeps observers in one list in the order they were added, and a post calls the matching ones in
 * that order, synchronously, before it returns. Each registration gets a fresh id, which lets a
 * post walk a copy of the list while still checking the real one for removals.
 */
#include "engine/core/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::shared() {
    static auto* center = new NotificationCenter;
    return *center;
}

bool NotificationCenter::has(Object* target, const std::string& name) const {
    return std::any_of(observers_.begin(), observers_.end(),
                       [&](const Observer& o) { return o.target == target && o.name == name; });
}

// Compares ids, not target and name: an observer removed and added again during a post has a new
// id, so its old copy stays silent.
bool NotificationCenter::isLive(std::uint64_t id) const {
    return std::any_of(observers_.begin(), observers_.end(), [id](const Observer& o) { return o.id == id; });
}

void NotificationCenter::addObserver(Object* target, Handler handler, const std::string& name, Object* filter) {
    // The filter is not part of the identity: registering the same target and name with another
    // filter changes nothing.
    if (!target || !handler || has(target, name)) return;
    observers_.push_back(Observer{target, handler, {}, name, filter, nextId_++});
}

void NotificationCenter::addObserver(Object* target, std::function<void(Object*)> handler, const std::string& name,
                                     Object* filter) {
    if (!target || !handler || has(target, name)) return;
    // The null member handler marks this entry as a function observer; post chooses between the
    // two by that field.
    observers_.push_back(Observer{target, nullptr, std::move(handler), name, filter, nextId_++});
}

void NotificationCenter::removeObserver(Object* target, const std::string& name) {
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [&](const Observer& o) { return o.target == target && o.name == name; }),
                     observers_.end());
}

std::size_t NotificationCenter::removeAllObservers(Object* target) {
    const std::size_t before = observers_.size();
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [target](const Observer& o) { return o.target == target; }),
                     observers_.end());
    return before - observers_.size();
}

void NotificationCenter::post(const std::string& name, Object* object) {
    // Handlers may add or remove observers, which would invalidate iterators into the live vector.
    const std::vector<Observer> snapshot = observers_;
    for (const Observer& observer : snapshot) {
        // An observer filtering on one object is skipped for a different object and for a post
        // with none.
        if (observer.name != name || (observer.filter && observer.filter != object)) continue;
        if (!isLive(observer.id)) continue;  // removed by an earlier handler of this post
        if (observer.handler) {
            (observer.target->*observer.handler)(object);
        } else {
            observer.function(object);
        }
    }
}

}  // namespace engine
