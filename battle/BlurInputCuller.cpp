#include "battle/BlurInputCuller.h"

#include "engine/core/Node.h"
#include "engine/render/Sprite.h"
#include "engine/render/VertexDrawer.h"

namespace {
const std::vector<BlurInputCuller::Box> kNothing;
}  // namespace

void BlurInputCuller::cut(const std::vector<engine::Node*>& layers, const engine::Mat4& copyModelView,
                          const std::vector<Box>& shown, int margin) {
    release();
    shown_ = &shown;
    margin_ = margin;
    for (engine::Node* layer : layers) {
        if (layer) walk(*layer, copyModelView, true);
    }
    shown_ = nullptr;
}

void BlurInputCuller::release() {
    for (const engine::RefPtr<engine::Sprite>& sprite : marked_) sprite->setPiecesForNextDraw(nullptr);
    marked_.clear();
}

void BlurInputCuller::walk(engine::Node& node, const engine::Mat4& parentModelView, bool root) {
    // As the visit goes: a node drawing its children elsewhere or through a camera of its own
    // places them where the walk cannot tell, so they stay whole.
    if ((!root && !node.isVisible()) || !node.isDrawEnabled() || node.hasCameraMatrix() ||
        !node.drawsChildrenInPlace()) {
        return;
    }
    const engine::Mat4 modelView = node.transform(parentModelView);
    // Only sprites drawn as their quad: a label's outline passes draw beside it.
    engine::Sprite* sprite = node.asSprite();
    if (sprite && sprite->drawsItsQuad() && !sprite->hasPiecesForNextDraw() && !sprite->isInBatch()) {
        int box[4] = {0, 0, 0, 0};
        if (sprite->quadWindowBox(engine::VertexDrawer::mvpFor(modelView), box)) {
            const int grown[4] = {box[0] - margin_, box[1] - margin_, box[2] + 2 * margin_, box[3] + 2 * margin_};
            bool seen = false;
            for (const Box& piece : *shown_) {
                seen = grown[0] < piece[0] + piece[2] && piece[0] < grown[0] + grown[2] &&
                       grown[1] < piece[1] + piece[3] && piece[1] < grown[1] + grown[3];
                if (seen) break;
            }
            if (!seen) {
                sprite->setPiecesForNextDraw(&kNothing);
                marked_.emplace_back(sprite);
            }
        }
    }
    for (const engine::RefPtr<engine::Node>& child : node.children()) walk(*child, modelView, false);
}
