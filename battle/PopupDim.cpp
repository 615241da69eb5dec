#include "battle/PopupDim.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "actors/locations/AbstractAnimatedScene.h"
#include "engine/base/Quad.h"
#include "engine/base/Vertex.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/VertexDrawer.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "scenes/timeline/QuillanMenuScene.h"

namespace {

enum class First { Nothing, Dim, Other };

// Nodes that draw nothing of their own and draw their children in place, as `Node` does: the walk
// may look through them. Anything else may draw first in a way the walk cannot tell.
bool drawsOnlyItsChildren(engine::Node& node) {
    const std::type_info& type = typeid(node);
    if (type == typeid(engine::Node) || type == typeid(engine::Layer) || type == typeid(engine::Menu)) return true;
    if (dynamic_cast<engine::MenuItem*>(&node)) return true;
    // A location culls its depth layers on its own; a layout only leaves its plates out under others.
    return dynamic_cast<QuillanMenuScene*>(&node) && !dynamic_cast<AbstractAnimatedScene*>(&node);
}

bool standardProgram(const engine::Sprite& sprite) {
    const engine::ShaderProgram* program = sprite.program();
    return program && program->programToDraw() ==
                          engine::ProgramCache::shared().find(engine::ProgramCache::kPositionTextureColor);
}

// One colour over the whole viewport, upright, blended as the plain pairs blend it.
bool isDim(const engine::Sprite& sprite, const engine::Mat4& modelView) {
    const engine::Texture* texture = sprite.texture();
    if (!texture || !texture->isValid() || !texture->isUniform() || !standardProgram(sprite)) return false;
    if (sprite.blend() != engine::Blend::normal() && sprite.blend() != engine::Blend::premultiplied()) return false;
    if (!sprite.children().empty() || sprite.hasPiecesForNextDraw()) return false;
    const engine::Quad& quad = sprite.quad();
    const engine::Color4B colour = quad.bl.color;
    if (quad.br.color != colour || quad.tl.color != colour || quad.tr.color != colour) return false;
    // The corners on the viewport, from -1 to 1 across it.
    const engine::Mat4 mvp = engine::VertexDrawer::mvpFor(modelView);
    float x[4], y[4];
    const engine::Vertex* corners[4] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
    for (int i = 0; i < 4; ++i) {
        float z = corners[i]->z;
        x[i] = corners[i]->x;
        y[i] = corners[i]->y;
        mvp.transformPoint(x[i], y[i], z);
    }
    constexpr float kSame = 1e-4f;
    if (std::fabs(x[0] - x[2]) > kSame || std::fabs(x[1] - x[3]) > kSame || std::fabs(y[0] - y[1]) > kSame ||
        std::fabs(y[2] - y[3]) > kSame) {
        return false;
    }
    return std::min(x[0], x[1]) <= -1.0f && std::max(x[0], x[1]) >= 1.0f && std::min(y[0], y[2]) <= -1.0f &&
           std::max(y[0], y[2]) >= 1.0f;
}

// The first draw under `node` in drawing order; `dim` is set with `First::Dim`.
First firstDraw(engine::Node& node, const engine::Mat4& parentModelView, engine::Sprite*& dim) {
    if (!node.isVisible()) return First::Nothing;
    if (!node.isDrawEnabled() || node.hasCameraMatrix() || !node.drawsChildrenInPlace()) return First::Other;
    const engine::Mat4 modelView = node.transform(parentModelView);
    if (engine::Sprite* sprite = node.asSprite()) {
        // Labels, feathered edges and the like draw otherwise than their quad.
        if (!sprite->drawsItsQuad()) return First::Other;
        const bool drawn = sprite->texture() && sprite->texture()->isValid() && !sprite->drawsNothing();
        if (drawn && isDim(*sprite, modelView)) {
            dim = sprite;
            return First::Dim;
        }
        if (drawn) return First::Other;
    } else if (!drawsOnlyItsChildren(node)) {
        return First::Other;
    }
    // The node itself draws nothing between its children. Children out of the order of their z
    // are drawn in an order the walk does not follow.
    const std::vector<engine::RefPtr<engine::Node>>& children = node.children();
    if (!std::is_sorted(children.begin(), children.end(),
                        [](const engine::RefPtr<engine::Node>& a, const engine::RefPtr<engine::Node>& b) {
                            return a->zOrder() < b->zOrder();
                        })) {
        return First::Other;
    }
    for (const engine::RefPtr<engine::Node>& child : children) {
        const First first = firstDraw(*child, modelView, dim);
        if (first != First::Nothing) return first;
    }
    return First::Nothing;
}

}  // namespace

engine::Sprite* PopupDim::firstOver(const std::vector<engine::Node*>& layers, const engine::Mat4& parentModelView) {
    engine::Sprite* dim = nullptr;
    for (engine::Node* layer : layers) {
        if (!layer) continue;
        const First first = firstDraw(*layer, parentModelView, dim);
        if (first == First::Dim) return dim;
        if (first == First::Other) return nullptr;
    }
    return nullptr;
}

PopupDim::Look PopupDim::lookOf(const engine::Sprite& dim) {
    const engine::Color4B& t = dim.texture()->uniformTexel();
    const engine::Color4B& v = dim.quad().bl.color;
    const auto times = [](int a, int b) { return static_cast<std::uint8_t>((a * b + 127) / 255); };
    return {engine::Color4B(times(t.r, v.r), times(t.g, v.g), times(t.b, v.b), times(t.a, v.a)), dim.blend()};
}

void PopupDim::drawOverTarget(const Look& look, float width, float height) {
    engine::Quad quad;
    engine::Vertex* corners[4] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
    const float xs[4] = {0.0f, width, 0.0f, width};
    const float ys[4] = {0.0f, 0.0f, height, height};
    for (int i = 0; i < 4; ++i) {
        corners[i]->x = xs[i];
        corners[i]->y = ys[i];
        corners[i]->z = 0.0f;
        corners[i]->color = look.colour;
    }
    engine::VertexDrawer::prepare(engine::ProgramCache::shared().find(engine::ProgramCache::kPositionColor),
                                  engine::VertexDrawer::mvpFor(engine::Mat4::identity()), 0, look.blend);
    engine::VertexDrawer::drawQuads(&quad, 1);
}
