/*
 * Works out, before the children are drawn, which window pieces each visible sprite child may
 * fill, then leaves the drawing to the ordinary node visit. Trimming to content comes first; the
 * kept boxes, when set, cut that result further. The boxes last until replaced or cleared, while
 * the pieces are set again on each visible visit.
 */
#include "scenes/kit/KTrimmedNode.h"

#include <algorithm>
#include <new>
#include <vector>

#include "engine/base/Create.h"
#include "engine/render/CoverCuller.h"
#include "engine/render/Sprite.h"
#include "engine/render/VertexDrawer.h"
#include "engine/render/WindowBox.h"

KTrimmedNode* KTrimmedNode::create() {
    return engine::create(new (std::nothrow) KTrimmedNode, [](KTrimmedNode* node) { return node->init(); });
}

void KTrimmedNode::keepToWindowBox(const int box[4], bool inside) {
    boxes_.assign(1, {box[0], box[1], box[2], box[3]});
    inside_ = inside;
    kept_ = true;
}

void KTrimmedNode::keepToWindowBoxes(const std::vector<std::array<int, 4>>& boxes) {
    boxes_ = boxes;
    inside_ = true;
    kept_ = true;
}

void KTrimmedNode::visit(const engine::Mat4& parentModelView) {
    if (isVisible()) {
        // One frame's scratch, shared: trimmed nodes visit one at a time.
        static engine::CoverCuller culler;
        static std::vector<std::array<int, 4>> pieces;
        const engine::Mat4 modelView = transform(parentModelView);
        for (const auto& child : children()) {
            engine::Sprite* sprite = child->asSprite();
            if (!sprite || !sprite->isVisible()) continue;
            const engine::Mat4 spriteModelView = sprite->transform(modelView);
            culler.trimToContent(*sprite, spriteModelView);
            if (!kept_) continue;
            pieces.clear();
            if (sprite->hasPiecesForNextDraw()) {
                pieces = sprite->piecesForNextDraw();
            } else {
                std::array<int, 4> whole{};
                // Without a window box there is nothing to cut, so the sprite stays as the trim
                // left it.
                if (!sprite->quadWindowBox(engine::VertexDrawer::mvpFor(spriteModelView), whole.data())) continue;
                pieces.push_back(whole);
            }
            std::vector<std::array<int, 4>> kept;
            for (const auto& piece : pieces) {
                // Outside mode reads only the front box, which is enough because only the
                // single-box setter can turn `inside_` off.
                if (!inside_) {
                    engine::WindowBox::around(piece.data(), boxes_.front().data(), kept);
                    continue;
                }
                // A piece (0, 0, 100, 50) with boxes (0, 0, 30, 50) and (60, 0, 40, 50) yields two
                // parts. Overlapping boxes would list the shared area twice.
                for (const auto& box : boxes_) {
                    std::array<int, 4> part = piece;
                    if (engine::WindowBox::intersect(part.data(), box.data())) kept.push_back(part);
                }
            }
            sprite->setPiecesForNextDraw(&kept);
        }
    }
    engine::Node::visit(parentModelView);
}
