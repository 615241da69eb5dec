/*
 * Stores a byte colour with alpha, defaulting to opaque white, and converts to and from the
 * three-byte colour.
 */
#pragma once

#include <cstdint>

#include "engine/base/Color3B.h"

namespace engine {

/// An RGBA colour in bytes: vertex colours, colour layers.
struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha) {}
    // The caller supplies the alpha that an RGB colour lacks; rgb() drops it again, so a round
    // trip must carry it separately.
    constexpr Color4B(const Color3B& c, std::uint8_t alpha) : r(c.r), g(c.g), b(c.b), a(alpha) {}
    constexpr Color3B rgb() const { return {r, g, b}; }
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }
};

}  // namespace engine
