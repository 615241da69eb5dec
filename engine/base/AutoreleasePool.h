#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Object;

/// The end-of-frame release pool of the main thread.
///
/// `Object::autorelease()` puts one reference here; `drain()`, called at the very end of each
/// main-loop iteration, releases them all. An object autoreleased n times is released n times.
/// Objects autoreleased while the pool drains (from destructors) are released in the same drain.
class AutoreleasePool {
public:
    static AutoreleasePool& shared();

    void add(Object* object);
    /// Releases every pending reference, including those added during the drain.
    void drain();
    /// How many pending releases the pool holds for this object.
    std::size_t pendingAutoreleases(const Object* object) const;
    std::size_t size() const { return pending_.size(); }

private:
    std::vector<Object*> pending_;
};

}  // namespace engine
