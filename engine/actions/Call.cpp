#include "engine/actions/Call.h"

#include <new>

namespace engine {

Call* Call::create(Object* target, Selector selector) {
    if (!target || !selector) return nullptr;
    auto* action = new (std::nothrow) Call(target, selector, {});
    if (action) action->autorelease();
    return action;
}

Call* Call::create(std::function<void()> function) {
    if (!function) return nullptr;
    auto* action = new (std::nothrow) Call(nullptr, nullptr, std::move(function));
    if (action) action->autorelease();
    return action;
}

void Call::update(float t) {
    RefPtr<Object> callee = callee_;  // the call may stop this action and drop its hold
    if (callee && selector_) {
        (callee.get()->*selector_)();
    } else if (function_) {
        std::function<void()> function = function_;
        function();
    }
}

}  // namespace engine
