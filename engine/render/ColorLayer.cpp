/*
 * Draws a rectangle in one colour from four vertices kept ready in corners_. The setters store the
 * plain colour, opacity or size and rewrite their share of those vertices at once, so draw only
 * reorders and submits them. Positions come from setContentSize and vertex colours from
 * updateColors, so initialisation has to go through both.
 */
#include "engine/render/ColorLayer.h"

#include <new>

#include "engine/base/Create.h"
#include "engine/core/Director.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/VertexDrawer.h"

namespace engine {

ColorLayer* ColorLayer::create(const Color4B& color, float width, float height) {
    return engine::create(new (std::nothrow) ColorLayer,
                          [&](ColorLayer* layer) { return layer->initWithColor(color, width, height); });
}

bool ColorLayer::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    color_ = color.rgb();
    opacity_ = color.a;
    if (width > 0 && height > 0) {
        setContentSize(Size(width, height));
    } else {
        // Setting the current size again looks redundant, but it fills in the corner positions.
        // One non-positive side discards both: 200 x 0 keeps the layer's existing size.
        setContentSize(contentSize());
    }
    updateColors();
    return true;
}

void ColorLayer::setContentSize(const Size& size) {
    Layer::setContentSize(size);
    corners_[0].x = 0;          corners_[0].y = 0;
    corners_[1].x = size.width; corners_[1].y = 0;
    corners_[2].x = 0;          corners_[2].y = size.height;
    corners_[3].x = size.width; corners_[3].y = size.height;
}

void ColorLayer::setColor(const Color3B& color) {
    color_ = color;
    updateColors();
}

void ColorLayer::setOpacity(std::uint8_t opacity) {
    opacity_ = opacity;
    updateColors();
}

// Leaves blend_ alone, so the caller pairs the multiplied colours with a suitable blend.
void ColorLayer::setOpacityModifyRGB(bool enabled) {
    opacityModifyRGB_ = enabled;
    updateColors();
}

void ColorLayer::updateColors() {
    Color4B c(color_, opacity_);
    if (opacityModifyRGB_) {
        // Multiplies in int and truncates: 200 at opacity 128 gives 100. color_ stays
        // unmultiplied, so repeated updates don't darken it.
        c.r = static_cast<std::uint8_t>(c.r * opacity_ / 255);
        c.g = static_cast<std::uint8_t>(c.g * opacity_ / 255);
        c.b = static_cast<std::uint8_t>(c.b * opacity_ / 255);
    }
    for (Vertex& v : corners_) v.color = c;
}

void ColorLayer::draw() {
    ShaderProgram* program = ProgramCache::shared().find(ProgramCache::kPositionColor);
    VertexDrawer::prepare(program, VertexDrawer::mvpFor(modelViewMatrix()), 0, blend_);
    // The corners as a fan: a software rasteriser takes a four-vertex fan whole, as a
    // rectangle, where it splits a strip into triangles.
    const Vertex fan[4] = {corners_[0], corners_[1], corners_[3], corners_[2]};
    VertexDrawer::drawVertices(GL_TRIANGLE_FAN, fan, 4);
}

}  // namespace engine
