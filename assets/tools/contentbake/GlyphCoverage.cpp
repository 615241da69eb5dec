/*
 * Decodes the text into code points and asks SDL_ttf about each, collecting those the font does
 * not provide.
 */
#include "GlyphCoverage.h"

#include <SDL_ttf.h>

#include <algorithm>

namespace contentbake {

namespace {

// Decodes UTF-8; a malformed byte yields U+FFFD and decoding goes on at the next byte.
std::vector<unsigned> decode(const std::string& text) {
    std::vector<unsigned> codepoints;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte give the sequence length; 0 marks a byte that cannot
        // start one, such as a stray continuation byte.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            codepoints.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the first byte. For C3 A9 the length is 2, the mask
        // 0x1F leaves 3, and (3 << 6) | 0x29 gives U+00E9.
        unsigned cp = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        codepoints.push_back(cp);
        i += length;
    }
    return codepoints;
}

}  // namespace

std::vector<unsigned> GlyphCoverage::missing(const std::string& fontPath, const std::string& text, std::string& error) {
    std::vector<unsigned> result;
    if (TTF_Init() != 0) {
        error = TTF_GetError();
        return result;
    }
    TTF_Font* font = TTF_OpenFontIndex(fontPath.c_str(), 16, 0);
    if (!font) {
        error = "cannot open font " + fontPath + ": " + TTF_GetError();
        TTF_Quit();
        return result;
    }
    for (unsigned cp : decode(text)) {
        // U+FFFD is not exempt, so malformed input is reported too unless the font has that glyph.
        if (cp <= 0x20 || cp == 0x7F || cp == 0xA0 || cp == 0x3000) continue;
        if (TTF_GlyphIsProvided32(font, cp)) continue;
        if (std::find(result.begin(), result.end(), cp) == result.end()) result.push_back(cp);
    }
    TTF_CloseFont(font);
    TTF_Quit();
    return result;
}

}  // namespace contentbake
