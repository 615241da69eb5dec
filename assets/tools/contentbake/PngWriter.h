#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace contentbake {

/// Writes 8-bit RGBA images as PNG files (the page images of bitmap fonts).
class PngWriter {
public:
    /// Writes `rgba` (width x height x 4 bytes, rows top-down) to `path`. False when the file
    /// cannot be written or the buffer is smaller than the image.
    static bool write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
};

}  // namespace contentbake
