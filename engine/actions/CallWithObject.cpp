/*
 * Runs a member or function callback with an object that was fixed at creation.
 */
#include "engine/actions/CallWithObject.h"

#include <new>

#include "engine/base/Create.h"

namespace engine {

CallWithObject* CallWithObject::create(Object* target, Selector selector, Object* argument) {
    if (!target || !selector) return nullptr;
    return engine::create(new (std::nothrow) CallWithObject(target, selector, {}, argument));
}

CallWithObject* CallWithObject::create(std::function<void(Object*)> function, Object* argument) {
    if (!function) return nullptr;
    return engine::create(new (std::nothrow) CallWithObject(nullptr, nullptr, std::move(function), argument));
}

void CallWithObject::update(float t) {
    RefPtr<Object> callee = callee_;
    // The callee and the argument are held locally so that both outlive the call even if it
    // releases this action, and with it the action's own references.
    RefPtr<Object> argument = argument_;
    if (callee && selector_) {
        (callee.get()->*selector_)(argument.get());
    } else if (function_) {
        std::function<void(Object*)> function = function_;
        function(argument.get());
    }
}

}  // namespace engine
