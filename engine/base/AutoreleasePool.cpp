/*
 * Collects object pointers and later releases each once per add(); the pool takes over the
 * caller's reference and retains nothing itself.
 */
#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Object.h"

namespace engine {

AutoreleasePool& AutoreleasePool::shared() {
    static AutoreleasePool* pool = new AutoreleasePool;  // never destroyed: objects may outlive statics
    return *pool;
}

void AutoreleasePool::add(Object* object) {
    if (object) pending_.push_back(object);
}

void AutoreleasePool::drain() {
    while (!pending_.empty()) {
        // Taking the batch out first lets destructors call add() without invalidating this
        // iteration; the outer loop picks up what they added.
        std::vector<Object*> batch;
        batch.swap(pending_);
        for (Object* object : batch) object->release();
    }
}

std::size_t AutoreleasePool::pendingAutoreleases(const Object* object) const {
    return static_cast<std::size_t>(std::count(pending_.begin(), pending_.end(), object));
}

}  // namespace engine
