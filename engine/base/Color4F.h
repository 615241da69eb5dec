/*
 * Converts byte colours to floats by dividing by 255 and back by clamping and rounding; floats
 * outside 0..1 are stored as given and limited only by toColor4B().
 */
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/base/Color3B.h"
#include "engine/base/Color4B.h"

namespace engine {

/// An RGBA colour in floats 0..1: clear colours, particle colours.
struct Color4F {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    constexpr Color4F() = default;
    constexpr Color4F(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
    constexpr explicit Color4F(const Color4B& c)
        : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    constexpr explicit Color4F(const Color3B& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(1.0f) {}

    /// Rounded and clamped to 0..255.
    Color4B toColor4B() const { return {toByte(r), toByte(g), toByte(b), toByte(a)}; }
    constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4F& o) const { return !(*this == o); }

private:
    static std::uint8_t toByte(float v) {
        // The negated test also sends NaN to 0, which a plain v <= 0 would let through.
        if (!(v > 0.0f)) return 0;
        // Clamping before scaling keeps the result within a byte: 2.0 gives 255, and 0.5 gives
        // 127.5, rounded to 128.
        return static_cast<std::uint8_t>(std::lround(std::min(v, 1.0f) * 255.0f));
    }
};

}  // namespace engine
