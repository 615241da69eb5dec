#pragma once

#include <functional>

#include "engine/actions/InstantAction.h"

namespace engine {

/// Calls a member of a retained target, or a function, once.
class Call : public InstantAction {
public:
    using Selector = void (Object::*)();

    /// Null for a null target or member.
    static Call* create(Object* target, Selector selector);
    template <class T>
    static Call* create(T* target, void (T::*selector)()) {
        return create(static_cast<Object*>(target), static_cast<Selector>(selector));
    }
    /// Null for an empty function.
    static Call* create(std::function<void()> function);
    void update(float t) override;

private:
    Call(Object* target, Selector selector, std::function<void()> function)
        : callee_(target), selector_(selector), function_(std::move(function)) {}
    RefPtr<Object> callee_;
    Selector selector_;
    std::function<void()> function_;
};

}  // namespace engine
