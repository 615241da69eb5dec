#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <memory>

namespace engine {

/// Decoded pixels, 8 bits per component, rows top-down: RGBA when the source has alpha,
/// RGB otherwise. PNG (palette, grey, 16-bit and interlaced images are expanded) and JPEG
/// (grey and RGB; CMYK is refused) are recognised by their signatures.
///
/// A plain value: decoding touches no GL and no shared state, so the image-loader thread uses it.
class Image {
public:
    /// Null for empty, unknown or broken data (logged).
    static std::unique_ptr<Image> decode(const unsigned char* bytes, std::size_t length);
    /// Copies decoded pixels (4 bytes per pixel with alpha, 3 without); null for a null buffer or
    /// a size that is not positive.
    static std::unique_ptr<Image> createWithPixels(const unsigned char* pixels, int width, int height, bool hasAlpha);

    int width() const { return width_; }
    int height() const { return height_; }
    bool hasAlpha() const { return hasAlpha_; }
    int bytesPerPixel() const { return hasAlpha_ ? 4 : 3; }
    const std::vector<unsigned char>& pixels() const { return pixels_; }
    std::vector<unsigned char>& pixels() { return pixels_; }

    /// Multiplies colour by alpha in place (no-op without alpha).
    void premultiplyAlpha();
    /// The same on `pixelCount` RGBA pixels.
    static void premultiply(unsigned char* rgba, std::size_t pixelCount);

    /// Writes a PNG file (RGBA or RGB as held); false when the file cannot be written.
    bool savePNG(const std::string& path) const;
    /// The same PNG as bytes; empty on failure.
    std::vector<unsigned char> encodePNG() const;

    static bool isPNG(const unsigned char* bytes, std::size_t length);
    static bool isJPEG(const unsigned char* bytes, std::size_t length);

private:
    Image() = default;
    bool decodePNG(const unsigned char* bytes, std::size_t length);
    bool decodeJPEG(const unsigned char* bytes, std::size_t length);

    int width_ = 0;
    int height_ = 0;
    bool hasAlpha_ = false;
    std::vector<unsigned char> pixels_;
};

}  // namespace engine
