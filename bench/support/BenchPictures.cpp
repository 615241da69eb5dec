/*
 * Builds the picture from two running remainders, red from the texel's index and green from its
 * row: at width 720, texel 1000 gets red 247 and green 1. A size of zero or less gives no pixels.
 */
#include "bench/support/BenchPictures.h"

#include <cstddef>

std::vector<unsigned char> opaquePatternPixels(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const std::size_t row = static_cast<std::size_t>(width);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<unsigned char>((i / 4) % 251);
        pixels[i + 1] = static_cast<unsigned char>((i / 4 / row) % 241);
        pixels[i + 2] = 90;
        pixels[i + 3] = 255;
    }
    return pixels;
}
