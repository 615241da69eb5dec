#pragma once

#include "engine/core/Node.h"

/// A node whose sprite children draw only around their content: each shown sprite child leaves
/// out, draw by draw, the bands of its clear texels (`engine::CoverCuller::trimToContent`), so
/// a layer of scattered shapes (cloud shadows over a map) costs a software rasteriser only the
/// shapes. The picture stays the same.
class KTrimmedNode : public engine::Node {
public:
    static KTrimmedNode* create();

    void visit(const engine::Mat4& parentModelView) override;

protected:
    KTrimmedNode() = default;
};
