#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Rect.h"

namespace engine {

/// An AngelCode bitmap font in its text form: common metrics, pages, glyphs and kerning.
///
/// Lines read: `info`, `common lineHeight base scaleW scaleH pages`, `page id file` (the
/// file relative to the .fnt), `chars`, `char id x y width height xoffset yoffset xadvance page`
/// and `kerning first second amount`. Unknown lines and keys are skipped. Parsed fonts are kept
/// in a cache that `purgeCache()` empties; labels keep their font alive through shared ownership.
class BitmapFont {
public:
    struct Glyph {
        Rect rect;  // in the page's pixels, origin at the top-left
        int xOffset = 0;
        int yOffset = 0;
        int xAdvance = 0;
        int page = 0;
    };

    /// Parses .fnt text; `fntPath` places the page files. Null when there is no `common` line or
    /// no page.
    static std::shared_ptr<const BitmapFont> parse(const std::string& text, const std::string& fntPath);
    /// Reads through the file layer and caches by full path; null when missing or malformed.
    static std::shared_ptr<const BitmapFont> cached(const std::string& fntPath);
    static void purgeCache();
    static std::size_t cacheSize();

    int lineHeight() const { return lineHeight_; }
    int base() const { return base_; }
    int scaleW() const { return scaleW_; }
    int scaleH() const { return scaleH_; }
    /// Page image paths, by page id.
    const std::vector<std::string>& pages() const { return pages_; }
    /// Null when the font has no such glyph.
    const Glyph* glyph(char32_t id) const;
    /// The kerning between two glyphs (0 when none).
    int kerning(char32_t first, char32_t second) const;
    std::size_t glyphCount() const { return glyphs_.size(); }

private:
    int lineHeight_ = 0;
    int base_ = 0;
    int scaleW_ = 0;
    int scaleH_ = 0;
    std::vector<std::string> pages_;
    std::map<char32_t, Glyph> glyphs_;
    std::map<std::pair<char32_t, char32_t>, int> kerning_;
};

}  // namespace engine
