/*
 * Renders a range of a font's code points through SDL_ttf, packs the trimmed glyphs into one RGBA
 * page and writes a PNG plus the text lines that locate each glyph in it. Each glyph passes from
 * rendering, through an optional outline layer, to trimming, which keeps only the inked pixels and
 * notes their offset so the drawn text does not shift. Packing comes after all glyphs are
 * rendered, because it sorts them by height. The fonts can be closed before that, since the glyphs
 * own copies of their pixels.
 */
#include "BitmapFontBaker.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <vector>

#include "PngWriter.h"

namespace contentbake {

namespace {

// A trimmed glyph. x and y are its place on the page, known only after pack; a blank glyph keeps
// zero sizes and an empty rgba but still carries its xadvance.
struct Glyph {
    int codepoint = 0;
    int width = 0;
    int height = 0;
    int xoffset = 0;
    int yoffset = 0;
    int xadvance = 0;
    int x = 0;
    int y = 0;
    std::vector<uint8_t> rgba;
};

// A rendered glyph as RGBA bytes (rows top-down), with the surface's size.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Answers an empty bitmap when rendering or conversion fails; trim then finds no ink, so such a
// glyph ends up as a blank with an advance.
Bitmap renderGlyph(TTF_Font* font, int codepoint, SDL_Color colour) {
    Bitmap bitmap;
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(codepoint), colour);
    if (!rendered) return bitmap;
    // RGBA32 means the bytes lie in memory as R, G, B, A whatever the machine's byte order, which
    // the index arithmetic in composite and trim relies on.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!converted) return bitmap;
    bitmap.width = converted->w;
    bitmap.height = converted->h;
    bitmap.rgba.resize(static_cast<size_t>(bitmap.width) * bitmap.height * 4);
    SDL_LockSurface(converted);
    for (int y = 0; y < bitmap.height; ++y) {
        // SDL may pad its rows, so the source steps by pitch while the destination is tightly
        // packed.
        const auto* row = static_cast<const uint8_t*>(converted->pixels) + static_cast<size_t>(y) * converted->pitch;
        std::copy(row, row + bitmap.width * 4, bitmap.rgba.begin() + static_cast<size_t>(y) * bitmap.width * 4);
    }
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return bitmap;
}

// Draws `top` over `bottom` at (dx, dy) with straight-alpha "over" blending.
void composite(Bitmap& bottom, const Bitmap& top, int dx, int dy) {
    for (int y = 0; y < top.height; ++y) {
        for (int x = 0; x < top.width; ++x) {
            const int bx = x + dx, by = y + dy;
            // Pixels of the shifted top picture that fall outside the bottom one are dropped; the
            // bottom never grows.
            if (bx < 0 || by < 0 || bx >= bottom.width || by >= bottom.height) continue;
            const uint8_t* s = &top.rgba[(static_cast<size_t>(y) * top.width + x) * 4];
            uint8_t* d = &bottom.rgba[(static_cast<size_t>(by) * bottom.width + bx) * 4];
            const float sa = s[3] / 255.0f, da = d[3] / 255.0f;
            // The colours are weighted by alpha and divided by the resulting alpha. White at alpha
            // 128 over opaque black gives oa = 1 and 255 * 128 / 255 = 128, a mid grey that stays
            // opaque.
            const float oa = sa + da * (1.0f - sa);
            // Both pixels are fully transparent here; going on would divide by zero.
            if (oa <= 0.0f) continue;
            for (int c = 0; c < 3; ++c) {
                d[c] = static_cast<uint8_t>((s[c] * sa + d[c] * da * (1.0f - sa)) / oa + 0.5f);
            }
            d[3] = static_cast<uint8_t>(oa * 255.0f + 0.5f);
        }
    }
}

// Cuts the glyph down to its inked box, recording where that box sat in the rendered cell.
void trim(const Bitmap& bitmap, Glyph& glyph, int cellOffset) {
    // The box starts inverted, so the first inked pixel sets all four sides and right stays -1
    // when there is none.
    int left = bitmap.width, right = -1, top = bitmap.height, bottom = -1;
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            if (bitmap.rgba[(static_cast<size_t>(y) * bitmap.width + x) * 4 + 3] == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return;  // blank glyph, such as the space: advance only
    glyph.width = right - left + 1;
    glyph.height = bottom - top + 1;
    // Offsets are measured from the cell of the plain glyph. With an outline of 2, ink starting at
    // column 0 gives xoffset -2, and ink starting at column 2 gives 0.
    glyph.xoffset = left - cellOffset;
    glyph.yoffset = top - cellOffset;
    glyph.rgba.resize(static_cast<size_t>(glyph.width) * glyph.height * 4);
    for (int y = 0; y < glyph.height; ++y) {
        const auto begin = bitmap.rgba.begin() + ((static_cast<size_t>(y + top) * bitmap.width + left) * 4);
        std::copy(begin, begin + glyph.width * 4, glyph.rgba.begin() + static_cast<size_t>(y) * glyph.width * 4);
    }
}

// Shelf packing, tallest first, with one pixel between glyphs; answers the page height.
int pack(std::vector<Glyph*>& glyphs, int pageWidth) {
    // Only the pointers are sorted, so the caller's glyphs stay in code point order. The stable
    // sort keeps that order among equal heights too, which makes the layout repeatable.
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const Glyph* a, const Glyph* b) { return a->height > b->height; });
    int x = 1, y = 1, shelf = 0;
    for (Glyph* glyph : glyphs) {
        if (glyph->width == 0) continue;
        // On a 512 page at x = 500, a glyph 11 wide fits (500 + 11 + 1 = 512), while one 12 wide
        // opens a new shelf below the tallest glyph of the current one.
        if (x + glyph->width + 1 > pageWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        glyph->x = x;
        glyph->y = y;
        x += glyph->width + 1;
        shelf = std::max(shelf, glyph->height);
    }
    // The height doubles from 16 until the last shelf and its margin fit: y = 34 with a shelf of
    // 30 needs 65 rows and gets 128.
    int height = 16;
    while (height < y + shelf + 1) height *= 2;
    return height;
}

// The page line names the image without its directory, so the two outputs can be moved together.
std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool BitmapFontBaker::bake(const Options& options, std::string& error) {
    if (TTF_Init() != 0) {
        error = TTF_GetError();
        return false;
    }
    TTF_Font* font = TTF_OpenFont(options.fontPath.c_str(), options.pixelSize);
    // The outline is a setting of the font handle, so a second handle is opened for it; the first
    // keeps giving plain fills and unoutlined metrics.
    TTF_Font* outlineFont = options.outline > 0 ? TTF_OpenFont(options.fontPath.c_str(), options.pixelSize) : nullptr;
    if (!font || (options.outline > 0 && !outlineFont)) {
        error = "cannot open font " + options.fontPath + ": " + TTF_GetError();
        if (font) TTF_CloseFont(font);
        if (outlineFont) TTF_CloseFont(outlineFont);
        TTF_Quit();
        return false;
    }
    if (outlineFont) TTF_SetFontOutline(outlineFont, options.outline);

    const SDL_Color white{255, 255, 255, 255};
    const SDL_Color black{0, 0, 0, 255};
    std::vector<Glyph> glyphs;
    for (int cp = options.firstCodepoint; cp <= options.lastCodepoint; ++cp) {
        // Code points the font lacks are left out without an error, so the result may hold fewer
        // glyphs than the range.
        if (!TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp))) continue;
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
        Glyph glyph;
        glyph.codepoint = cp;
        glyph.xadvance = advance + (options.outline > 0 ? options.outline : 0);
        Bitmap fill = renderGlyph(font, cp, white);
        if (outlineFont) {
            Bitmap outlined = renderGlyph(outlineFont, cp, black);
            // The outlined cell extends past the plain one by the outline on each side, so the
            // white fill is shifted by that much to sit in the middle of the black shape.
            composite(outlined, fill, options.outline, options.outline);
            trim(outlined, glyph, options.outline);
        } else {
            trim(fill, glyph, 0);
        }
        glyphs.push_back(std::move(glyph));
    }

    // The outline adds to the line above and below, but only the upper part moves the baseline:
    // skip 38, ascent 30 and outline 2 give lineHeight 42 and base 32.
    const int lineHeight = TTF_FontLineSkip(font) + 2 * options.outline;
    const int base = TTF_FontAscent(font) + options.outline;
    TTF_CloseFont(font);
    if (outlineFont) TTF_CloseFont(outlineFont);
    TTF_Quit();
    if (glyphs.empty()) {
        error = "the font has none of the requested glyphs";
        return false;
    }

    const int pageWidth = options.pixelSize > 40 ? 1024 : 512;
    std::vector<Glyph*> order;
    // These pointers aim into glyphs, which must not grow or be reordered from here on.
    for (Glyph& glyph : glyphs) order.push_back(&glyph);
    const int pageHeight = pack(order, pageWidth);
    // Zero bytes leave the gaps between glyphs fully transparent.
    std::vector<uint8_t> page(static_cast<size_t>(pageWidth) * pageHeight * 4, 0);
    for (const Glyph& glyph : glyphs) {
        for (int y = 0; y < glyph.height; ++y) {
            std::copy(glyph.rgba.begin() + static_cast<size_t>(y) * glyph.width * 4,
                      glyph.rgba.begin() + static_cast<size_t>(y + 1) * glyph.width * 4,
                      page.begin() + ((static_cast<size_t>(glyph.y + y) * pageWidth + glyph.x) * 4));
        }
    }

    std::string pagePath = options.fntPath;
    // "a/b.fnt" becomes "a/b.png"; a path with another ending keeps it and gets ".png" added.
    if (pagePath.size() > 4 && pagePath.compare(pagePath.size() - 4, 4, ".fnt") == 0) pagePath.resize(pagePath.size() - 4);
    pagePath += ".png";
    if (!PngWriter::write(pagePath, pageWidth, pageHeight, page)) {
        error = "cannot write " + pagePath;
        return false;
    }

    std::ofstream fnt(options.fntPath, std::ios::trunc);
    fnt << "info face=\"" << options.face << "\" size=" << options.pixelSize
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1"
        << " outline=" << options.outline << "\n";
    fnt << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << pageWidth
        << " scaleH=" << pageHeight << " pages=1 packed=0\n";
    fnt << "page id=0 file=\"" << baseName(pagePath) << "\"\n";
    // Blank glyphs are counted and listed as well, with zero size, because text layout needs their
    // xadvance.
    fnt << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& glyph : glyphs) {
        fnt << "char id=" << glyph.codepoint << " x=" << glyph.x << " y=" << glyph.y << " width=" << glyph.width
            << " height=" << glyph.height << " xoffset=" << glyph.xoffset << " yoffset=" << glyph.yoffset
            << " xadvance=" << glyph.xadvance << " page=0 chnl=15\n";
    }
    fnt << "kernings count=0\n";
    // A failed open or any failed write above leaves the stream in a failed state, so this one
    // test covers them all.
    if (!fnt.flush()) {
        error = "cannot write " + options.fntPath;
        return false;
    }
    return true;
}

}  // namespace contentbake
