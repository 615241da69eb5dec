/*
 * Like Call, but hands the callback the node on which the action runs.
 */
#include "engine/actions/CallWithNode.h"

#include <new>

#include "engine/base/Create.h"
#include "engine/core/Node.h"

namespace engine {

CallWithNode* CallWithNode::create(Object* target, Selector selector) {
    if (!target || !selector) return nullptr;
    return engine::create(new (std::nothrow) CallWithNode(target, selector, {}));
}

CallWithNode* CallWithNode::create(std::function<void(Node*)> function) {
    if (!function) return nullptr;
    return engine::create(new (std::nothrow) CallWithNode(nullptr, nullptr, std::move(function)));
}

void CallWithNode::update(float t) {
    // Read before the call, because stopping the action clears target_. The reference also keeps
    // the node alive if the callback removes it from its parent.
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
