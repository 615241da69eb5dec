/*
 * Feeds small font descriptions to the BitmapFont parser and its path-keyed cache, and checks what
 * comes back. One complete text, kFnt, serves both the parse test, which reads every kind of row,
 * and the cache test, which writes it to a temporary file first. The cache is process-wide state,
 * so the test using it purges before and after.
 */
#include <gtest/gtest.h>

#include "engine/text/BitmapFont.h"
#include "tests/engine/render/GlTestSupport.h"

namespace {

// The row for 65 has runs of spaces between its pairs and the row for 66 single ones, so both
// spacings have to parse.
const char* kFnt = R"(info face="Exo 2" size=32 bold=0 italic=0 charset="" unicode=1 padding=0,0,0,0 spacing=1,1
common lineHeight=38 base=30 scaleW=256 scaleH=128 pages=1 packed=0
page id=0 file="exo2_fnt.png"
chars count=2
char id=65   x=10  y=20  width=18  height=24  xoffset=1  yoffset=6  xadvance=19  page=0  chnl=15
char id=66 x=30 y=20 width=16 height=24 xoffset=-2 yoffset=6 xadvance=17 page=0 chnl=15
kernings count=1
kerning first=65 second=66 amount=-3
)";

TEST(BitmapFontParse, ReadsMetricsPagesGlyphsAndKerning) {
    auto font = engine::BitmapFont::parse(kFnt, "fonts/exo2_fnt.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->lineHeight(), 38);
    EXPECT_EQ(font->base(), 30);
    EXPECT_EQ(font->scaleW(), 256);
    EXPECT_EQ(font->scaleH(), 128);
    ASSERT_EQ(font->pages().size(), 1u);
    // The page name is joined to the folder of the path given to parse; "x.fnt" has no folder, so
    // "a.png" below stays bare.
    EXPECT_EQ(font->pages()[0], "fonts/exo2_fnt.png");
    ASSERT_NE(font->glyph('A'), nullptr);
    EXPECT_EQ(font->glyph('A')->rect, engine::Rect(10, 20, 18, 24));
    EXPECT_EQ(font->glyph('A')->xOffset, 1);
    EXPECT_EQ(font->glyph('B')->xOffset, -2);
    EXPECT_EQ(font->glyph('B')->xAdvance, 17);
    EXPECT_EQ(font->glyph('C'), nullptr);
    EXPECT_EQ(font->kerning('A', 'B'), -3);
    // Kerning is ordered: only the pair 65 then 66 is listed, and an unlisted pair reads as 0.
    EXPECT_EQ(font->kerning('B', 'A'), 0);
}

TEST(BitmapFontParse, MalformedTextGivesNull) {
    EXPECT_EQ(engine::BitmapFont::parse("", "x.fnt"), nullptr);
    EXPECT_EQ(engine::BitmapFont::parse("info face=x\nchar id=65 x=1", "x.fnt"), nullptr);
    EXPECT_EQ(engine::BitmapFont::parse("common lineHeight=3\n", "x.fnt"), nullptr);  // no page
    // With a common and a page row present, keys without a value do not fail the parse; base reads
    // as 0.
    auto odd = engine::BitmapFont::parse("common lineHeight=3 base=\npage id=0 file=\"a.png\"\nchar id=\nchar x=1\n", "x.fnt");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->base(), 0);
    EXPECT_EQ(odd->pages()[0], "a.png");
}

TEST(BitmapFontCache, KeepsParsedFontsUntilPurged) {
    gltest::TempFolder folder;
    std::string path = folder.write("f.fnt", std::string(kFnt));
    // Starts from an empty cache, or the count of 1 below could include fonts left by other code.
    engine::BitmapFont::purgeCache();
    auto first = engine::BitmapFont::cached(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(engine::BitmapFont::cached(path), first);
    EXPECT_EQ(first->pages()[0], folder.path() + "/exo2_fnt.png");
    EXPECT_EQ(engine::BitmapFont::cacheSize(), 1u);
    engine::BitmapFont::purgeCache();
    EXPECT_EQ(engine::BitmapFont::cacheSize(), 0u);
    EXPECT_NE(engine::BitmapFont::cached(path), first);
    EXPECT_EQ(engine::BitmapFont::cached(folder.path() + "/missing.fnt"), nullptr);
    engine::BitmapFont::purgeCache();
}

}  // namespace
