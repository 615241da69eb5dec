#pragma once

#include <string>

namespace contentbake {

/// Renders a range of a TrueType font's glyphs into one page image and writes the text form of
/// a bitmap font beside it: lines "info", "common", "page", "chars", one "char" per glyph and
/// "kernings". Glyphs are white, optionally with a black outline, so labels can tint them.
class BitmapFontBaker {
public:
    struct Options {
        std::string fontPath;   ///< TrueType file to rasterise
        std::string face;       ///< name written into "info face"
        int pixelSize = 32;
        int firstCodepoint = 32;
        int lastCodepoint = 126;
        int outline = 0;        ///< black outline width in pixels, 0 for none
        std::string fntPath;    ///< output; the page is the same path with ".png" for ".fnt"
    };

    /// Bakes the font. False when the font cannot be opened or an output cannot be written;
    /// `error` then says why.
    static bool bake(const Options& options, std::string& error);
};

}  // namespace contentbake
