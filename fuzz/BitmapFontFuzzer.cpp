// Bitmap-font (.fnt) text through the reader, then every glyph and kerning pair looked up as a
// label laying out text would.
#include <cstdint>
#include <string>

#include "engine/text/BitmapFont.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<const engine::BitmapFont> font = engine::BitmapFont::parse(text, "fonts/input.fnt");
    if (font) {
        int sum = font->lineHeight() + font->base() + font->scaleW() + font->scaleH();
        for (const std::string& page : font->pages()) sum += static_cast<int>(page.size());
        for (char32_t id : {U'A', U'a', U' ', U'0', U'\0', U'\x263A', static_cast<char32_t>(0x10FFFF)}) {
            if (const engine::BitmapFont::Glyph* glyph = font->glyph(id)) sum += glyph->xAdvance + glyph->page;
            sum += font->kerning(id, U'A');
        }
        fuzz::keep(static_cast<unsigned>(sum));
    }
    return 0;
}
