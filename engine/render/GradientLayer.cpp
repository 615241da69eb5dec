/*
 * Turns two colours, two opacities and a direction into one colour for each corner of the layer.
 * The setters store their value and run updateColors, which works out all corners afresh from the
 * stored fields.
 */
#include "engine/render/GradientLayer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/base/Create.h"

namespace engine {

GradientLayer* GradientLayer::create(const Color4B& start, const Color4B& end, const Point& vector) {
    return engine::create(new (std::nothrow) GradientLayer,
                          [&](GradientLayer* layer) { return layer->initWithColors(start, end, vector); });
}

bool GradientLayer::initWithColors(const Color4B& start, const Color4B& end, const Point& vector) {
    start_ = start.rgb();
    end_ = end.rgb();
    startOpacity_ = start.a;
    endOpacity_ = end.a;
    // A zero vector leaves the default direction: it has no length, and updateColors divides by
    // the sum of its parts.
    if (vector.x != 0 || vector.y != 0) vector_ = vector;
    // The base gets alpha 255 because start.a is already in startOpacity_, which updateColors
    // multiplies by the layer's opacity.
    return initWithColor(Color4B(start.r, start.g, start.b, 255), 0, 0);
}

void GradientLayer::setStartColor(const Color3B& color) {
    start_ = color;
    updateColors();
}

void GradientLayer::setEndColor(const Color3B& color) {
    end_ = color;
    updateColors();
}

void GradientLayer::setStartOpacity(std::uint8_t opacity) {
    startOpacity_ = opacity;
    updateColors();
}

void GradientLayer::setEndOpacity(std::uint8_t opacity) {
    endOpacity_ = opacity;
    updateColors();
}

void GradientLayer::setVector(const Point& vector) {
    if (vector.x == 0 && vector.y == 0) return;
    vector_ = vector;
    updateColors();
}

void GradientLayer::updateColors() {
    // Each corner's share of the end colour: its projection on the unit vector, from −1 (start)
    // to 1 (end), over a unit square centred on the layer.
    const Point u = vector_.normalized();
    const float scale = 1.0f / (std::fabs(u.x) + std::fabs(u.y));
    const Point corners[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};  // bl, br, tl, tr
    const float layerOpacity = opacity() / 255.0f;
    for (int i = 0; i < 4; ++i) {
        // For (0, -1) the bottom corners give t = 1 and the top ones 0. For (1, 1) the top right
        // gives 1, the bottom left 0 and the other two 0.5.
        const float t = std::clamp((corners[i].dot(u) * scale + 1.0f) * 0.5f, 0.0f, 1.0f);
        auto mix = [t](float a, float b) { return static_cast<std::uint8_t>(std::lround(a + (b - a) * t)); };
        Color4B c(mix(start_.r, end_.r), mix(start_.g, end_.g), mix(start_.b, end_.b),
                  mix(startOpacity_ * layerOpacity, endOpacity_ * layerOpacity));
        // Runs after the mix, as c.a must already include the layer's opacity.
        if (isOpacityModifyRGB()) {
            c.r = static_cast<std::uint8_t>(c.r * c.a / 255);
            c.g = static_cast<std::uint8_t>(c.g * c.a / 255);
            c.b = static_cast<std::uint8_t>(c.b * c.a / 255);
        }
        corners_[i].color = c;
    }
}

}  // namespace engine
