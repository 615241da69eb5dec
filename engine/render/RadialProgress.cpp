/*
 * Draws part of a sprite's picture as a triangle fan. A private sprite supplies the quad, texture,
 * program, blend and colour, but is not drawn itself; `rebuild` turns its quad and the percentage
 * into vertices, which `draw` submits unchanged. Because colour and opacity are baked into those
 * vertices, the setters here update the sprite first and then rebuild.
 */
#include "engine/render/RadialProgress.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/base/Create.h"
#include "engine/render/VertexDrawer.h"

namespace engine {

namespace {
constexpr float kTwoPi = 6.28318530717958647692f;
}

RadialProgress* RadialProgress::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    return engine::create(new (std::nothrow) RadialProgress,
                          [&](RadialProgress* timer) { return timer->initWithSprite(sprite); });
}

bool RadialProgress::initWithSprite(Sprite* sprite) {
    if (!sprite || !Node::init()) return false;
    // A private copy: the timer never shares the caller's sprite.
    Sprite* copy = Sprite::create();
    if (!copy) return false;
    copy->setFrame(sprite->currentFrame());
    copy->setBlend(sprite->blend());
    copy->setOpacityModifyRGB(sprite->isOpacityModifyRGB());
    copy->setColor(sprite->color());
    copy->setOpacity(sprite->opacity());
    sprite_ = copy;
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(copy->contentSize());
    // The percentage is still 0 on a new timer, so the fan stays empty and nothing shows until
    // `setPercentage`.
    rebuild();
    return true;
}

void RadialProgress::setPercentage(float percentage) {
    percentage_ = std::clamp(percentage, 0.0f, 100.0f);
    rebuild();
}

// A point of the picture given in unit coordinates (0,0 bottom-left .. 1,1 top-right).
Vertex RadialProgress::at(float x, float y) const {
    const Quad& q = sprite_->quad();
    auto lerp = [x, y](float bl, float br, float tl, float tr) {
        // Bilinear, so (1, 1) gives exactly tr; the last term vanishes when the quad is a
        // parallelogram.
        return bl + (br - bl) * x + (tl - bl) * y + (bl - br - tl + tr) * x * y;
    };
    Vertex v;
    v.x = lerp(q.bl.x, q.br.x, q.tl.x, q.tr.x);
    v.y = lerp(q.bl.y, q.br.y, q.tl.y, q.tr.y);
    v.u = lerp(q.bl.u, q.br.u, q.tl.u, q.tr.u);
    v.v = lerp(q.bl.v, q.br.v, q.tl.v, q.tr.v);
    v.color = q.bl.color;
    return v;
}

void RadialProgress::rebuild() {
    vertices_.clear();
    if (!sprite_ || percentage_ <= 0.0f) return;
    const float sweep = percentage_ / 100.0f * kTwoPi;
    vertices_.push_back(at(0.5f, 0.5f));
    vertices_.push_back(at(0.5f, 1.0f));
    // Corners clockwise from 12 o'clock, with their angles from the top.
    const struct {
        float angle, x, y;
    } corners[] = {{kTwoPi / 8, 1, 1}, {3 * kTwoPi / 8, 1, 0}, {5 * kTwoPi / 8, 0, 0}, {7 * kTwoPi / 8, 0, 1}};
    for (const auto& corner : corners) {
        // A corner exactly at the sweep is left out, because the closing point below lands on it:
        // that happens at 12.5 percent.
        if (corner.angle < sweep) vertices_.push_back(at(corner.x, corner.y));
    }
    // The full circle closes on the very point it started from, not on one rounded through sine
    // and cosine.
    if (percentage_ >= 100.0f) {
        vertices_.push_back(at(0.5f, 1.0f));
        return;
    }
    const float dx = std::sin(sweep), dy = std::cos(sweep);
    // Stretches the direction until its longer component reaches the unit square's edge. At 25
    // percent the direction is (1, 0) and the point (1, 0.5), so the fan is centre, top middle,
    // top right corner, right middle.
    const float reach = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
    vertices_.push_back(at(0.5f + dx * reach, 0.5f + dy * reach));
}

void RadialProgress::setColor(const Color3B& color) {
    // The colour and opacity accessors use the sprite unchecked, so they need a successful
    // `initWithSprite` first.
    sprite_->setColor(color);
    rebuild();
}

Color3B RadialProgress::color() const { return sprite_->color(); }

void RadialProgress::setOpacity(std::uint8_t opacity) {
    sprite_->setOpacity(opacity);
    rebuild();
}

std::uint8_t RadialProgress::opacity() const { return sprite_->opacity(); }

void RadialProgress::setOpacityModifyRGB(bool enabled) {
    sprite_->setOpacityModifyRGB(enabled);
    rebuild();
}

bool RadialProgress::isOpacityModifyRGB() const { return sprite_->isOpacityModifyRGB(); }

void RadialProgress::draw() {
    Texture* texture = sprite_ ? sprite_->texture() : nullptr;
    if (!texture || !texture->isValid() || vertices_.size() < 3) return;
    VertexDrawer::prepare(sprite_->program(), VertexDrawer::mvpFor(modelViewMatrix()), texture->name(),
                          sprite_->blend());
    VertexDrawer::drawVertices(GL_TRIANGLE_FAN, vertices_.data(), vertices_.size());
}

}  // namespace engine
