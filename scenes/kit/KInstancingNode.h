#pragma once

#include <vector>

#include "engine/core/Node.h"

/// Draws nodes that belong to other parents a second time, under its own transform.
///
/// The instances are retained, not adopted: each keeps its parent, and is drawn here with its
/// own transform relative to this node, in the order it was added.
class KInstancingNode : public engine::Node {
public:
    bool drawsChildrenInPlace() const override { return false; }
    static KInstancingNode* create();
    ~KInstancingNode() override;
    bool init() override;

    /// Appends a node that already has a parent; any other node is refused and the list stays
    /// as it is.
    void addChild(engine::Node* node) override;
    /// Null outside the list.
    engine::Node* getChild(int index) const;
    /// Null when the list is empty.
    engine::Node* getFirstChild() const { return getChild(0); }
    std::size_t getInstanceCount() const { return instances_.size(); }

    void visit(const engine::Mat4& parentModelView) override;

protected:
    KInstancingNode() = default;

private:
    std::vector<engine::RefPtr<engine::Node>> instances_;
};
