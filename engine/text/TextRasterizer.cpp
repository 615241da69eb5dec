/*
 * Converts between UTF-8 and code points, wraps text to a pixel width and draws it into an image.
 * `wrap` and `render` both get a `Layout` from `makeLayout`, which fetches the primary font and
 * its fallbacks from the font cache, and both use `breakLines`, so they share one set of breaking
 * rules. Measuring and drawing split a line into the same runs, one per stretch of characters
 * sharing a font, so the widths used for alignment agree with what is drawn. `FontCache` owns the
 * fonts, and a `Layout` is only valid until that cache is purged.
 */
#include "engine/text/TextRasterizer.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Utf8.h"
#include "engine/text/FontCache.h"

namespace engine {

namespace {

bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Scripts written without spaces: a line may break after any of these characters.
bool breaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Japanese and Chinese line breaking: closing marks, small kana and the long-vowel mark never
// begin a line, and opening brackets never end one, so each keeps to its neighbour.
bool neverStartsALine(char32_t c) {
    static const std::u32string marks =
        U"\u3001\u3002\uFF0C\uFF0E\uFF01\uFF1F\uFF1A\uFF1B\uFF09\u300D\u300F\u3011\u3009\u300B\u3015\uFF5D"
        U"\u30FC\u30FB\u2026\u2025\u3005\u309D\u309E\u30FD\u30FE"
        U"\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u3095\u3096"
        U"\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6"
        U"!?),.:;";
    return marks.find(c) != std::u32string::npos;
}

bool neverEndsALine(char32_t c) {
    static const std::u32string marks = U"\u300C\u300E\uFF08\u3010\u3008\u300A\u3014\uFF5B(";
    return marks.find(c) != std::u32string::npos;
}

// A stretch of neighbouring characters drawn with one font, already encoded for SDL_ttf.
struct Run {
    TTF_Font* font;
    std::string utf8;
};

// One font size's layout helpers: glyph-to-font choice and measuring.
class Layout {
public:
    Layout(TTF_Font* primary, std::vector<TTF_Font*> fallbacks) : primary_(primary), fallbacks_(std::move(fallbacks)) {}

    TTF_Font* fontFor(char32_t c) const {
        // ASCII goes to the primary font without a lookup, which keeps spaces and digits in the
        // same face as the text around them. When no font has the character, the primary is used
        // as well.
        if (c < 0x80 || TTF_GlyphIsProvided32(primary_, c)) return primary_;
        for (TTF_Font* font : fallbacks_) {
            if (TTF_GlyphIsProvided32(font, c)) return font;
        }
        return primary_;
    }

    std::vector<Run> runs(const std::vector<char32_t>& line) const {
        std::vector<Run> result;
        std::vector<char32_t> current;
        TTF_Font* currentFont = nullptr;
        for (char32_t c : line) {
            TTF_Font* font = fontFor(c);
            // A run ends where the font changes: Latin, then Chinese from a fallback, then Latin
            // again gives three runs. `current` is empty only at the first character, when there
            // is nothing to flush yet.
            if (font != currentFont && !current.empty()) {
                result.push_back({currentFont, TextRasterizer::encodeUtf8(current)});
                current.clear();
            }
            currentFont = font;
            current.push_back(c);
        }
        if (!current.empty()) result.push_back({currentFont, TextRasterizer::encodeUtf8(current)});
        return result;
    }

    int width(const std::vector<char32_t>& line) const {
        int total = 0;
        for (const Run& run : runs(line)) {
            int w = 0, h = 0;
            // A run that cannot be measured counts as 0 wide. The widths of separate runs are
            // simply added, with no kerning across a font change.
            if (TTF_SizeUTF8(run.font, run.utf8.c_str(), &w, &h) == 0) total += w;
        }
        return total;
    }

    TTF_Font* primary() const { return primary_; }

private:
    TTF_Font* primary_;
    std::vector<TTF_Font*> fallbacks_;
};

void trimTrailingSpaces(std::vector<char32_t>& line) {
    while (!line.empty() && isSpace(line.back())) line.pop_back();
}

// Fills lines greedily: each word joins the current line if the whole line still fits, and
// otherwise starts a new one. Each paragraph yields at least one line, so blank lines survive and
// the result is not empty even for empty text.
std::vector<std::vector<char32_t>> breakLines(const Layout& layout, const std::vector<char32_t>& text, int maxWidth) {
    std::vector<std::vector<char32_t>> lines;
    std::vector<std::vector<char32_t>> paragraphs(1);
    for (char32_t c : text) {
        if (c == U'\n') {
            paragraphs.emplace_back();
        } else if (c != U'\r') {
            paragraphs.back().push_back(c);
        }
    }
    for (const auto& paragraph : paragraphs) {
        // Without a width limit, each paragraph stays one line and keeps its trailing spaces.
        if (maxWidth <= 0) {
            lines.push_back(paragraph);
            continue;
        }
        // Units: a word, a run of spaces, or one character of a script that breaks anywhere, with
        // the marks that may not stand at a line's start or end kept to their neighbour.
        std::vector<std::vector<char32_t>> units;
        for (char32_t c : paragraph) {
            bool space = isSpace(c);
            bool alone = breaksAnywhere(c);
            // An opening 「, then あ, then 。 make a single unit: あ joins because 「 may not end a
            // line, and 。 joins because it may not start one. Spaces take no part in this, so a
            // mark after a space begins its own unit.
            bool kept = !units.empty() && !space && !isSpace(units.back().back()) &&
                        (neverStartsALine(c) || neverEndsALine(units.back().back()));
            // A new unit starts at a change between spaces and text, and on either side of a
            // character that breaks anywhere. "ab cd" gives "ab", " " and "cd", while two Chinese
            // characters give two units. A unit of spaces therefore holds nothing else, and
            // looking at its first character is enough below.
            if (!kept &&
                (units.empty() || alone || breaksAnywhere(units.back().back()) || isSpace(units.back().back()) != space)) {
                units.emplace_back();
            }
            units.back().push_back(c);
        }
        std::vector<char32_t> line;
        // True once the line holds something other than spaces, which decides whether it is pushed
        // or dropped when the next unit does not fit.
        bool started = false;
        for (const auto& unit : units) {
            if (isSpace(unit.front())) {
                // Spaces are added without measuring. They count when the next word is tried and
                // are trimmed if the line ends there.
                line.insert(line.end(), unit.begin(), unit.end());
                continue;
            }
            std::vector<char32_t> candidate = line;
            candidate.insert(candidate.end(), unit.begin(), unit.end());
            // The whole candidate is measured rather than adding up unit widths, so kerning
            // between units counts. At 10 pixels a character and a limit of 50, "ab cd" fits
            // exactly; adding " ef" would make 80, so "ef" starts the next line.
            if (layout.width(candidate) <= maxWidth) {
                line.swap(candidate);
                started = true;
                continue;
            }
            if (started) {
                trimTrailingSpaces(line);
                lines.push_back(line);
                line.clear();
            } else {
                line.clear();  // leading spaces of a wrapped line are dropped
            }
            // A word wider than the line breaks between glyphs.
            for (char32_t c : unit) {
                line.push_back(c);
                // With the same 10 pixels a character and a limit of 30, "abcdefg" becomes "abc",
                // "def" and "g". The size check leaves at least one character on a line even when
                // that glyph alone is too wide, so no empty line is pushed.
                if (line.size() > 1 && layout.width(line) > maxWidth) {
                    line.pop_back();
                    lines.push_back(line);
                    line.assign(1, c);
                }
            }
            started = true;
        }
        trimTrailingSpaces(line);
        lines.push_back(line);
    }
    return lines;
}

// When `ok` comes back false the layout holds a null primary font and must not be used for
// measuring or drawing.
Layout makeLayout(const std::string& font, int px, bool& ok) {
    TTF_Font* primary = FontCache::shared().font(font, px);
    ok = primary != nullptr;
    return Layout(primary, ok ? FontCache::shared().fallbacks(px) : std::vector<TTF_Font*>());
}

// Rounds to the nearest whole pixel, with halves going up for positive sizes: 12.5 gives 13 and
// 0.4 gives 0, which `render` rejects.
int pixelSizeOf(float size) { return static_cast<int>(std::lround(size)); }

}  // namespace

std::vector<char32_t> TextRasterizer::decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char b = s[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        // The lead byte's top bits tell how many continuation bytes follow. A stray continuation
        // byte or any other unsuitable lead gives -1.
        int extra = (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps only the lead byte's payload bits; each continuation byte then adds six. E3 81 82
        // goes 0x3, 0xC1, 0x3042.
        char32_t c = extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + static_cast<std::size_t>(k) >= n || (s[i + static_cast<std::size_t>(k)] & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (s[i + static_cast<std::size_t>(k)] & 0x3F);
        }
        // Broken sequences, surrogates and values above U+10FFFF become U+FFFD. Only one byte is
        // skipped, so a valid character right after a truncated one is still decoded.
        if (!valid || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string TextRasterizer::encodeUtf8(const std::vector<char32_t>& codepoints) {
    std::string out;
    for (char32_t c : codepoints) appendUtf8(out, c);
    return out;
}

// Returns an empty list when no font opens. A width that truncates to 0 or less splits only at
// '\n'.
std::vector<std::string> TextRasterizer::wrap(const std::string& text, const std::string& font, float pixelSize,
                                              float width) {
    std::vector<std::string> result;
    bool ok = false;
    Layout layout = makeLayout(font, pixelSizeOf(pixelSize), ok);
    if (!ok) return result;
    for (const auto& line : breakLines(layout, decodeUtf8(text), static_cast<int>(width))) {
        result.push_back(encodeUtf8(line));
    }
    return result;
}

std::unique_ptr<Image> TextRasterizer::render(const std::string& text, const std::string& font, float pixelSize,
                              const Size& dimensions, TextAlignH hAlign, TextAlignV vAlign) {
    const int px = pixelSizeOf(pixelSize);
    if (text.empty() || px < 1) return nullptr;
    bool ok = false;
    Layout layout = makeLayout(font, px, ok);
    if (!ok) return nullptr;

    // Rounded up so a fractional width does not lose its last pixel. 0 means no wrapping, and the
    // image then takes the longest line's width.
    const int boxWidth = dimensions.width > 0 ? static_cast<int>(std::ceil(dimensions.width)) : 0;
    const auto lines = breakLines(layout, decodeUtf8(text), boxWidth);
    std::vector<int> widths;
    int longest = 0;
    for (const auto& line : lines) {
        widths.push_back(layout.width(line));
        longest = std::max(longest, widths.back());
    }
    TTF_Font* primary = layout.primary();
    const int lineSkip = TTF_FontLineSkip(primary);
    const int fontHeight = TTF_FontHeight(primary);
    const int ascent = TTF_FontAscent(primary);
    // The last line adds its font height instead of a full line skip: three lines with a skip of
    // 20 and a height of 18 take 58 pixels.
    const int textHeight = lineSkip * (static_cast<int>(lines.size()) - 1) + fontHeight;
    const int width = std::max(1, boxWidth > 0 ? boxWidth : longest);
    const int height = std::max(1, dimensions.height > 0 ? static_cast<int>(std::ceil(dimensions.height)) : textHeight);

    int top = 0;
    // In a box 100 high, that text of 58 starts at 21 when centred and at 42 at the bottom. Text
    // taller than the box gives a negative `top`, and the rows outside are clipped below.
    if (vAlign == TextAlignV::Center) top = (height - textHeight) / 2;
    if (vAlign == TextAlignV::Bottom) top = height - textHeight;

    // One byte of opacity for each pixel, gathered from all runs before it is expanded to four
    // channels.
    std::vector<unsigned char> coverage(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const SDL_Color white{255, 255, 255, 255};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int x = 0;
        if (hAlign == TextAlignH::Center) x = (width - widths[i]) / 2;
        if (hAlign == TextAlignH::Right) x = width - widths[i];
        const int lineTop = top + static_cast<int>(i) * lineSkip;
        for (const Run& run : layout.runs(lines[i])) {
            int runWidth = 0, runHeight = 0;
            TTF_SizeUTF8(run.font, run.utf8.c_str(), &runWidth, &runHeight);
            SDL_Surface* rendered = TTF_RenderUTF8_Blended(run.font, run.utf8.c_str(), white);
            SDL_Surface* surface = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
            if (rendered) SDL_FreeSurface(rendered);
            if (surface) {
                // Runs from other fonts share the primary font's baseline.
                const int y0 = lineTop + ascent - TTF_FontAscent(run.font);
                SDL_LockSurface(surface);
                for (int sy = 0; sy < surface->h; ++sy) {
                    const int ty = y0 + sy;
                    // Rows and columns outside the image are skipped, since text may be larger
                    // than a fixed box and `coverage` has no margin.
                    if (ty < 0 || ty >= height) continue;
                    const auto* row = static_cast<const unsigned char*>(surface->pixels) + sy * surface->pitch;
                    for (int sx = 0; sx < surface->w; ++sx) {
                        const int tx = x + sx;
                        if (tx < 0 || tx >= width) continue;
                        unsigned char& cell = coverage[static_cast<std::size_t>(ty) * static_cast<std::size_t>(width) +
                                                       static_cast<std::size_t>(tx)];
                        // Byte 3 of an RGBA32 pixel is its alpha. Taking the larger value keeps a
                        // run's transparent edge from erasing a neighbour it overlaps.
                        cell = std::max(cell, row[sx * 4 + 3]);
                    }
                }
                SDL_UnlockSurface(surface);
                SDL_FreeSurface(surface);
            }
            // Moves on even if the run could not be drawn, so the runs after it keep their
            // measured place.
            x += runWidth;
        }
    }
    std::vector<unsigned char> rgba(coverage.size() * 4);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        // All four channels take the coverage value, which is white already multiplied by its
        // alpha: half coverage gives 128, 128, 128, 128.
        std::fill_n(rgba.begin() + static_cast<std::ptrdiff_t>(i * 4), 4, coverage[i]);
    }
    return Image::createWithPixels(rgba.data(), width, height, true);
}

}  // namespace engine
