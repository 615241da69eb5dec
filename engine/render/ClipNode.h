#pragma once

#include "engine/core/Node.h"

namespace engine {

/// Draws its children only where its stencil node drew (or, inverted, only where it did not).
///
/// The stencil node is drawn into the stencil buffer under this node's transform and never
/// shows. With an alpha threshold below 1 only stencil texels whose alpha is above it count.
/// Clip nodes nest up to 8 deep (one stencil bit each); the stencil state is restored after.
/// Without stencil bits, or deeper than 8, the children draw unclipped.
class ClipNode : public Node {
public:
    /// A null stencil is allowed (nothing shows until one is set, or everything when inverted).
    static ClipNode* create(Node* stencil = nullptr);

    void setStencil(Node* stencil);
    Node* stencil() const { return stencil_.get(); }
    /// 1 = the stencil's whole geometry; clamped to 0..1.
    void setAlphaThreshold(float threshold);
    float alphaThreshold() const { return alphaThreshold_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }

    using Node::visit;
    void visit(const Mat4& parentMatrix) override;
    bool clipsItsSubtree() const override { return true; }
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    /// Clip nodes active right now (0 outside any).
    static int depth();

private:
    void drawStencil(const Mat4& modelView);
    RefPtr<Node> stencil_;
    float alphaThreshold_ = 1.0f;
    bool inverted_ = false;
};

}  // namespace engine
