#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Size.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

/// Lays out and rasterises UTF-8 text with the font cache.
///
/// `\n` starts a line; with a width, words wrap at spaces, a word longer than the width breaks
/// between glyphs and CJK text may break after any character but before a closing mark or after
/// an opening bracket. Lines align left, centre or
/// right within the width, and the block aligns top, centre or bottom within the height.
/// Glyphs the font lacks are taken from the fallback chain.
class TextRasterizer {
public:
    /// White premultiplied coverage as an RGBA image; null for empty text, a size below 1 px or
    /// when no font opens. `dimensions` in pixels: width 0 sizes to the longest line, height 0
    /// to the lines.
    static std::unique_ptr<Image> render(const std::string& text, const std::string& font, float pixelSize,
                         const Size& dimensions, TextAlignH hAlign, TextAlignV vAlign);

    /// The lines the text breaks into at this width (0 = only at `\n`), as UTF-8.
    static std::vector<std::string> wrap(const std::string& text, const std::string& font, float pixelSize,
                                         float width);

    /// Code points of UTF-8 text; malformed bytes become U+FFFD.
    static std::vector<char32_t> decodeUtf8(const std::string& text);
    static std::string encodeUtf8(const std::vector<char32_t>& codepoints);
};

}  // namespace engine
