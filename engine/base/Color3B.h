/*
 * Holds a tint as three bytes that default to 255, so a default-constructed colour equals white();
 * equality is exact on all three channels, with no blending or clamping.
 */
#pragma once

#include <cstdint>

namespace engine {

/// An RGB colour in bytes: node tints.
struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(std::uint8_t red, std::uint8_t green, std::uint8_t blue) : r(red), g(green), b(blue) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

}  // namespace engine
