/*
 * Computes colours in floating point and passes each result through channel(), which clamps it and
 * drops the fraction.
 */
#include "scenes/kit/ColorUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The limits come before the cast because converting an out-of-range double to an 8-bit integer is
// undefined.
std::uint8_t channel(double value) {
    if (!(value > 0.0)) return 0;  // also NaN
    if (value >= 255.0) return 255;
    return static_cast<std::uint8_t>(value);
}

}  // namespace

// With own 100, other 200 and ratio 0.25 a channel becomes 75 + 50 = 125.
engine::Color3B ColorUtil::blendWithColor(const engine::Color3B& own, const engine::Color3B& other, float ratio) {
    auto mix = [ratio](std::uint8_t a, std::uint8_t b) {
        return channel((1.0 - ratio) * a + static_cast<double>(ratio) * b);
    };
    return {mix(own.r, other.r), mix(own.g, other.g), mix(own.b, other.b)};
}

engine::Color3B ColorUtil::fromString(const std::string& text) {
    const std::size_t open = text.find('{');
    if (open == std::string::npos) return engine::Color3B::black();
    const std::size_t close = text.find('}', open + 1);
    if (close == std::string::npos) return engine::Color3B::black();
    const std::string inside = text.substr(open + 1, close - open - 1);
    if (inside.empty() || inside.find_first_of("{}") != std::string::npos) return engine::Color3B::black();

    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty parts are kept, so "1,,3" gives three parts and is then refused for its empty second
    // one.
    for (;;) {
        const std::size_t comma = inside.find(',', start);
        parts.push_back(inside.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (parts.size() < 2 || parts[0].empty() || parts[1].empty()) return engine::Color3B::black();
    // atof gives 0 for text that is no number, so "{10, 300,x}" becomes (10, 255, 0).
    auto number = [&parts](std::size_t i) { return i < parts.size() ? std::trunc(std::atof(parts[i].c_str())) : 0.0; };
    return {channel(number(0)), channel(number(1)), channel(number(2))};
}
