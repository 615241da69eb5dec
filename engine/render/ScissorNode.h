#pragma once

#include "engine/core/Node.h"

namespace engine {

/// A node whose subtree draws only inside a window box while one is set, so layers that are
/// covered elsewhere cost no fill there. The owner sets the box (from what it knows covers the
/// rest) before the visit; a box inside another scissor box draws in both. Render textures drawn
/// inside the subtree are not clipped by it.
class ScissorNode : public Node {
public:
    static ScissorNode* create();

    /// In window pixels (x, y from the bottom left, width, height); a box of no area draws nothing.
    void setWindowBox(int x, int y, int width, int height);
    /// Draws unclipped again.
    void clearWindowBox() { clipped_ = false; }
    bool hasWindowBox() const { return clipped_; }

    using Node::visit;
    void visit(const Mat4& parentModelView) override;
    bool clipsItsSubtree() const override { return true; }

private:
    bool clipped_ = false;
    int box_[4] = {0, 0, 0, 0};
};

}  // namespace engine
