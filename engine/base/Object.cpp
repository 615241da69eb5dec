/*
 * Counts references atomically and deletes an object when release() drops the last one.
 * autorelease() leaves the count alone and queues that release for later.
 */
#include "engine/base/Object.h"

#include "engine/base/AutoreleasePool.h"

namespace engine {

namespace {
std::atomic<long> g_liveObjects{0};
}  // namespace

Object::Object() { g_liveObjects.fetch_add(1, std::memory_order_relaxed); }

Object::~Object() {
    g_liveObjects.fetch_sub(1, std::memory_order_relaxed);
    if (userObject_) userObject_->release();
}

void Object::retain() { count_.fetch_add(1, std::memory_order_relaxed); }

void Object::release() {
    // fetch_sub returns the count before the decrement, so 1 marks the last reference.
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

Object* Object::autorelease() {
    AutoreleasePool::shared().add(this);
    return this;
}

void Object::setUserObject(Object* object) {
    if (object == userObject_) return;
    // Retained first, because releasing the old object could drop the new one's last reference.
    if (object) object->retain();
    if (userObject_) userObject_->release();
    userObject_ = object;
}

long Object::liveObjects() { return g_liveObjects.load(std::memory_order_relaxed); }

}  // namespace engine
