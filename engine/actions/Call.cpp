/*
 * Creates and runs an action that calls either a member of an object or a plain function; the
 * create overload used decides which of the two is set.
 */
#include "engine/actions/Call.h"

#include <new>

#include "engine/base/Create.h"

namespace engine {

Call* Call::create(Object* target, Selector selector) {
    if (!target || !selector) return nullptr;
    return engine::create(new (std::nothrow) Call(target, selector, {}));
}

Call* Call::create(std::function<void()> function) {
    if (!function) return nullptr;
    return engine::create(new (std::nothrow) Call(nullptr, nullptr, std::move(function)));
}

void Call::update(float t) {
    RefPtr<Object> callee = callee_;  // the call may stop this action and drop its hold
    if (callee && selector_) {
        (callee.get()->*selector_)();
    } else if (function_) {
        // Runs a copy, since the call may release this action and destroy function_ while it is
        // executing.
        std::function<void()> function = function_;
        function();
    }
}

}  // namespace engine
