#pragma once

#include <new>

namespace engine {

/// How every `create()` ends: a fresh object (null when its allocation failed) that `init`
/// accepts is handed to the release pool and answered; one that `init` refuses is freed and the
/// answer is null. Classes keep their constructors protected and pass `new (std::nothrow) T`.
template <class T, class Init>
T* create(T* fresh, Init&& init) {
    if (fresh && init(fresh)) {
        fresh->autorelease();
        return fresh;
    }
    if (fresh) fresh->release();
    return nullptr;
}

/// The same for an object that needs no initialisation.
template <class T>
T* create(T* fresh) {
    if (fresh) fresh->autorelease();
    return fresh;
}

}  // namespace engine
