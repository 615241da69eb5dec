#pragma once

#include <atomic>
#include <utility>

namespace engine {

/// Base of every engine object: reference counted, with an optional retained user object.
///
/// A new object has a count of 1 and belongs to whoever made it. `create()` functions hand
/// that reference to the release pool (`autorelease()`), so the object dies at the end of the
/// frame unless somebody retains it. Counts are atomic because network requests and replies are
/// retained and released on worker threads; only the main thread may autorelease.
class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    void retain();
    /// Drops one reference; the object is deleted when the last one goes.
    void release();
    /// Hands one reference to the release pool, which releases it at the end of the frame.
    Object* autorelease();
    unsigned retainCount() const { return count_.load(std::memory_order_relaxed); }

    /// Identity by default; value types override it.
    virtual bool isEqual(const Object* other) const { return other == this; }

    /// A retained object the owner attaches (a name, a tag); null clears it.
    void setUserObject(Object* object);
    Object* userObject() const { return userObject_; }

    /// Objects alive right now, for the developer log of live-object counts.
    static long liveObjects();

private:
    std::atomic<unsigned> count_{1};
    Object* userObject_ = nullptr;
};

/// Retains on construction and copy, releases on destruction: how C++ code keeps an object.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : object_(object) { if (object_) object_->retain(); }  // NOLINT: implicit by design
    RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
    RefPtr(RefPtr&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    ~RefPtr() { if (object_) object_->release(); }
    RefPtr& operator=(RefPtr other) noexcept { std::swap(object_, other.object_); return *this; }

    /// Takes over a reference the caller already owns (a fresh `new`), without retaining again.
    static RefPtr adopt(T* object) {
        RefPtr held;
        held.object_ = object;
        return held;
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& other) noexcept { std::swap(object_, other.object_); }

private:
    T* object_ = nullptr;
};

}  // namespace engine
