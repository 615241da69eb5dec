/*
 * Keeps its own list of retained nodes and draws them under this node's transform. addChild fills
 * that list and visit walks it; the nodes' parents are not changed.
 */
#include "scenes/kit/KInstancingNode.h"

#include <new>

#include "engine/base/Create.h"
#include "foundation/DebugManager.h"

KInstancingNode* KInstancingNode::create() {
    return engine::create(new (std::nothrow) KInstancingNode,
                          [](KInstancingNode* node) { return node->init(); });
}

KInstancingNode::~KInstancingNode() = default;

bool KInstancingNode::init() { return engine::Node::init(); }

void KInstancingNode::addChild(engine::Node* node) {
    // A null node fails the same check as one without a parent.
    if (!DebugManager::check(node && node->parent(), "KInstancingNode: an instance must have a parent")) return;
    instances_.emplace_back(node);
}

engine::Node* KInstancingNode::getChild(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= instances_.size()) return nullptr;
    return instances_[static_cast<std::size_t>(index)].get();
}

void KInstancingNode::visit(const engine::Mat4& parentModelView) {
    takeDrawOrder();
    if (!isVisible() || !isDrawEnabled()) return;
    // Holds this node until the loop ends, in case drawing an instance drops the last other
    // reference to it.
    engine::RefPtr<engine::Node> self(this);
    const engine::Mat4 own = transform(parentModelView);
    // A copy: drawing may change the list.
    const std::vector<engine::RefPtr<engine::Node>> instances = instances_;
    for (const auto& instance : instances) instance->visitUnder(own);
}
