/*
 * Declares an action that stores a callback together with the object to pass to it, as either a
 * target and member or a function.
 */
#pragma once

#include <functional>

#include "engine/actions/InstantAction.h"

namespace engine {

/// Calls a member of a retained target once with a retained object argument (which may be null).
class CallWithObject : public InstantAction {
public:
    using Selector = void (Object::*)(Object*);

    static CallWithObject* create(Object* target, Selector selector, Object* argument);
    template <class T>
    static CallWithObject* create(T* target, void (T::*selector)(Object*), Object* argument) {
        // The member pointer cast compiles only when T derives from Object; the call stays valid
        // because the stored target really is a T.
        return create(static_cast<Object*>(target), static_cast<Selector>(selector), argument);
    }
    static CallWithObject* create(std::function<void(Object*)> function, Object* argument);
    void update(float t) override;
    Object* argument() const { return argument_.get(); }

private:
    CallWithObject(Object* target, Selector selector, std::function<void(Object*)> function, Object* argument)
        : callee_(target), selector_(selector), function_(std::move(function)), argument_(argument) {}
    RefPtr<Object> callee_;
    Selector selector_;
    std::function<void(Object*)> function_;
    // Held for the action's whole life, not just until the call.
    RefPtr<Object> argument_;
};

}  // namespace engine
