#pragma once

#include <string>

#include "engine/base/Color3B.h"

/// Colour blending and the colour texts of layouts ("{r,g,b}").
class ColorUtil {
public:
    /// Each channel (1 - ratio) * own + ratio * other, clamped to 0..255 and cut to a whole number.
    static engine::Color3B blendWithColor(const engine::Color3B& own, const engine::Color3B& other, float ratio);
    /// The colour of a text holding red, green and blue between braces, separated by commas.
    /// Black when the braces are missing or misordered, the inside is empty or holds another
    /// brace, or fewer than two parts (or an empty first or second part) are given. With two
    /// parts blue is 0; numbers outside 0..255 are clamped to it.
    static engine::Color3B fromString(const std::string& text);
};
