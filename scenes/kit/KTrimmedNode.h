#pragma once

#include <array>
#include <vector>

#include "engine/core/Node.h"

/// A node whose sprite children draw only around their content: each shown sprite child leaves
/// out, draw by draw, the bands of its clear texels (`engine::CoverCuller::trimToContent`), so
/// a layer of scattered shapes (cloud shadows over a map) costs a software rasteriser only the
/// shapes. The picture stays the same.
class KTrimmedNode : public engine::Node {
public:
    static KTrimmedNode* create();

    /// From the next draw on, the children draw only inside the window box (x, y, width, height)
    /// or, `inside` false, only outside it: another layer draws the rest.
    void keepToWindowBox(const int box[4], bool inside);
    /// From the next draw on, the children draw only inside the window boxes `boxes` (disjoint).
    void keepToWindowBoxes(const std::vector<std::array<int, 4>>& boxes);
    /// The children draw wherever they reach again.
    void clearWindowBox() { kept_ = false; }

    void visit(const engine::Mat4& parentModelView) override;

protected:
    KTrimmedNode() = default;

private:
    std::vector<std::array<int, 4>> boxes_;
    bool kept_ = false;
    bool inside_ = true;
};
