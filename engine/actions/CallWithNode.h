#pragma once

#include <functional>

#include "engine/actions/InstantAction.h"

namespace engine {

/// Calls a member of a retained target, or a function, once, with the node the action runs on.
class CallWithNode : public InstantAction {
public:
    using Selector = void (Object::*)(Node*);

    static CallWithNode* create(Object* target, Selector selector);
    template <class T>
    static CallWithNode* create(T* target, void (T::*selector)(Node*)) {
        return create(static_cast<Object*>(target), static_cast<Selector>(selector));
    }
    static CallWithNode* create(std::function<void(Node*)> function);
    void update(float t) override;

private:
    CallWithNode(Object* target, Selector selector, std::function<void(Node*)> function)
        : callee_(target), selector_(selector), function_(std::move(function)) {}
    RefPtr<Object> callee_;
    Selector selector_;
    std::function<void(Node*)> function_;
};

}  // namespace engine
