#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace contentbake {

/// Converts binary PPM images (P6, 8 bits) written by the generator into baseline JFIF JPEGs,
/// the form the package's content check recognises.
class JpegWriter {
public:
    /// Reads `ppmPath` and writes `jpegPath` at `quality` (1..100). False when the input is not a
    /// P6 image with maxval 255 or the output cannot be written.
    static bool convertPpm(const std::string& ppmPath, const std::string& jpegPath, int quality);

    /// Writes `rgb` (width x height x 3 bytes, rows top-down) as a JFIF JPEG.
    static bool write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                      int quality);
};

}  // namespace contentbake
