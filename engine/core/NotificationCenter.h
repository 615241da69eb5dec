#pragma once

#include <cstddef>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

/// Named broadcasts within the main thread.
///
/// An observer is a (target, name) pair with a handler and an optional object filter: a post
/// reaches it when the filter is null or is the posted object. Targets are not retained; they
/// remove themselves before they die. Observers added or removed during a post are safe: a removed
/// one is not called again, an added one hears the next post.
class NotificationCenter {
public:
    using Handler = void (Object::*)(Object*);

    static NotificationCenter& shared();

    /// A second observer with the same target and name is ignored. Null targets are ignored.
    void addObserver(Object* target, Handler handler, const std::string& name, Object* filter = nullptr);
    template <class T>
    void addObserver(T* target, void (T::*handler)(Object*), const std::string& name, Object* filter = nullptr) {
        addObserver(static_cast<Object*>(target), static_cast<Handler>(handler), name, filter);
    }
    void addObserver(Object* target, std::function<void(Object*)> handler, const std::string& name,
                     Object* filter = nullptr);
    void removeObserver(Object* target, const std::string& name);
    /// Answers how many were removed.
    std::size_t removeAllObservers(Object* target);
    void post(const std::string& name, Object* object = nullptr);
    std::size_t observerCount() const { return observers_.size(); }

private:
    struct Observer {
        Object* target;
        Handler handler;
        std::function<void(Object*)> function;
        std::string name;
        Object* filter;
        std::uint64_t id;
    };
    bool has(Object* target, const std::string& name) const;
    bool isLive(std::uint64_t id) const;

    std::vector<Observer> observers_;
    std::uint64_t nextId_ = 1;
};

}  // namespace engine
