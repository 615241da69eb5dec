#include "engine/actions/CallWithNode.h"

#include <new>

#include "engine/core/Node.h"

namespace engine {

CallWithNode* CallWithNode::create(Object* target, Selector selector) {
    if (!target || !selector) return nullptr;
    auto* action = new (std::nothrow) CallWithNode(target, selector, {});
    if (action) action->autorelease();
    return action;
}

CallWithNode* CallWithNode::create(std::function<void(Node*)> function) {
    if (!function) return nullptr;
    auto* action = new (std::nothrow) CallWithNode(nullptr, nullptr, std::move(function));
    if (action) action->autorelease();
    return action;
}

void CallWithNode::update(float t) {
    RefPtr<Node> node(target_);
    RefPtr<Object> callee = callee_;
    if (callee && selector_) {
        (callee.get()->*selector_)(node.get());
    } else if (function_) {
        std::function<void(Node*)> function = function_;
        function(node.get());
    }
}

}  // namespace engine
