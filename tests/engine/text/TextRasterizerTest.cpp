/*
 * Checks the text pipeline without a GL context: wrapping into lines, rendering lines into an RGBA
 * image, finding fonts and converting UTF-8. Wrap tests look at the returned strings, while render
 * tests measure ink, the alpha byte of each pixel, in rows or columns. Exact glyph shapes are not
 * compared; expectations are mostly bounds with room for font metrics.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/FontCache.h"
#include "engine/text/TextRasterizer.h"

namespace {

const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Rows of an image that hold any coverage.
int inkedRows(const engine::Image& image) {
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixels()[static_cast<size_t>((y * image.width() + x) * 4 + 3)] > 0) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

// Sums alpha values and does not count pixels: one solid pixel adds 255. Column x1 is left out,
// and x1 must not exceed the image width, or the index runs into the next row.
int inkInColumns(const engine::Image& image, int x0, int x1) {
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = x0; x < x1; ++x) ink += image.pixels()[static_cast<size_t>((y * image.width() + x) * 4 + 3)];
    }
    return ink;
}

TEST(TextWrap, BreaksAtSpacesNewlinesAndInsideLongWords) {
    struct Case {
        const char* text;
        float width;
        size_t lines;
    };
    const Case cases[] = {
        {"one line", 0, 1},
        {"two\nlines", 0, 2},
        {"alpha beta gamma delta", 150, 2},
        {"Supercalifragilisticexpialidocious", 100, 4},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0", 50, 3},  // CJK breaks anywhere
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> lines = engine::TextRasterizer::wrap(c.text, kSans, 24, c.width);
        // For wrapped cases the count is a lower bound, because the exact number depends on glyph
        // widths. The CJK case has six characters: at about 24 each, two fit in 50, which makes
        // three lines.
        EXPECT_GE(lines.size(), c.lines);
        if (c.width <= 0) {
            // Without a width limit only newlines break, so here the count is exact.
            EXPECT_EQ(lines.size(), c.lines);
        }
        for (const std::string& line : lines) {
            // The empty check comes first because back() on an empty string is undefined.
            EXPECT_FALSE(!line.empty() && line.back() == ' ') << "trailing space in \"" << line << "\"";
        }
    }
    std::vector<std::string> words = engine::TextRasterizer::wrap("alpha beta gamma delta", kSans, 24, 150);
    // The space at the break is dropped and belongs to neither line.
    EXPECT_EQ(words.front(), "alpha beta");
}

TEST(TextWrap, JapaneseClosingMarksNeverBeginALineNorOpeningBracketsEndOne) {
    // At every width, the full stop, commas, small kana, the long-vowel mark and closing brackets
    // stay on the line of the character before them; an opening bracket goes with the next.
    const char* kJapanese = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    const std::u32string neverFirst = U"\u3002\u3001\uFF01\uFF1F\u300D\u30FC\u30A7\u30C3\u2026";
    const std::u32string neverLast = U"\u300C";
    const char* texts[] = {
        "\xE5\x88\xA9\xE7\x94\xA8\xE8\xA6\x8F\xE7\xB4\x84\xE3\x82\x92\xE3\x81\x8A\xE8\xAA\xAD\xE3\x81\xBF"
        "\xE3\x81\x8F\xE3\x81\xA0\xE3\x81\x95\xE3\x81\x84\xE3\x80\x82",  // 利用規約をお読みください。
        "\xE3\x82\xB0\xE3\x83\xA9\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xAA\xE3\x83\xB3\xE3\x80\x81\xE3\x80\x8C"
        "\xE3\x83\x92\xE3\x83\xBC\xE3\x83\xAD\xE3\x83\xBC\xE3\x80\x8D\xE3\x81\xA0\xEF\xBC\x81"
        "\xE3\x83\xB4\xE3\x82\xA7\xE3\x83\x83\xE2\x80\xA6",  // グラディオン、「ヒーロー」だ！ヴェッ…
    };
    for (const char* text : texts) {
        // Compared as code points, because each of these marks takes several bytes in UTF-8 and
        // front() of a string would give only one of them.
        const std::vector<char32_t> whole = engine::TextRasterizer::decodeUtf8(text);
        // Stepping by 3 gives 101 widths, so the breaks fall at many different places in each text
        // and bring the marks near a line edge.
        for (int width = 100; width <= 400; width += 3) {  // from the width of the longest kept group
            SCOPED_TRACE(width);
            std::vector<std::string> lines = engine::TextRasterizer::wrap(text, kJapanese, 24, static_cast<float>(width));
            std::vector<char32_t> joined;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const std::vector<char32_t> line = engine::TextRasterizer::decodeUtf8(lines[i]);
                // Must be an ASSERT: front() and back() below are undefined on an empty line.
                ASSERT_FALSE(line.empty());
                // The first line is exempt because its start is the start of the text and not a
                // break; the last line's end is exempt below for the same reason.
                if (i > 0) {
                    EXPECT_EQ(neverFirst.find(line.front()), std::u32string::npos) << lines[i];
                }
                if (i + 1 < lines.size()) {
                    EXPECT_EQ(neverLast.find(line.back()), std::u32string::npos) << lines[i];
                }
                joined.insert(joined.end(), line.begin(), line.end());
            }
            // The texts hold no spaces, so nothing may be dropped at a break. This catches a
            // wrapper that meets the rules by losing or moving a character.
            EXPECT_EQ(joined, whole) << "every character is kept, in order";
        }
    }
}

TEST(TextRender, HeightGrowsWhenTheTextWraps) {
    // Height 0 lets the image take the height of its lines, while a set width becomes the image
    // width even where the text is narrower.
    auto oneLine = engine::TextRasterizer::render("alpha beta gamma", kSans, 24, engine::Size(1000, 0),
                                                  engine::TextAlignH::Left, engine::TextAlignV::Top);
    auto wrapped = engine::TextRasterizer::render("alpha beta gamma", kSans, 24, engine::Size(90, 0),
                                                  engine::TextAlignH::Left, engine::TextAlignV::Top);
    ASSERT_NE(oneLine, nullptr);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(oneLine->width(), 1000);
    EXPECT_EQ(wrapped->width(), 90);
    EXPECT_GT(wrapped->height(), 2 * oneLine->height());
    // Blank rows do not count here, so this shows that more text rows were drawn and not just that
    // the canvas got taller.
    EXPECT_GT(inkedRows(*wrapped), inkedRows(*oneLine));
}

TEST(TextRender, CoverageIsWhitePremultiplied) {
    auto image = engine::TextRasterizer::render("W", kSans, 40, engine::Size(), engine::TextAlignH::Left,
                                                engine::TextAlignV::Top);
    ASSERT_NE(image, nullptr);
    bool inked = false;
    for (size_t i = 0; i < image->pixels().size(); i += 4) {
        const unsigned char* p = &image->pixels()[i];
        // White at coverage a is stored as (a, a, a, a): a half-covered edge pixel is 128 in all
        // four bytes, not 255 with alpha 128.
        EXPECT_TRUE(p[0] == p[3] && p[1] == p[3] && p[2] == p[3]);
        // At least one fully covered pixel is required, as a blank image would pass the equality
        // check above.
        inked = inked || p[3] == 255;
    }
    EXPECT_TRUE(inked);
}

TEST(TextRender, AlignsLinesWithinTheWidth) {
    // The box is split into thirds of 100 columns. The text is narrower than a third, so left and
    // right alignment leave the opposite third empty, and centring puts ink in the middle one.
    const engine::Size box(300, 0);
    auto left = engine::TextRasterizer::render("ab", kSans, 30, box, engine::TextAlignH::Left, engine::TextAlignV::Top);
    auto right = engine::TextRasterizer::render("ab", kSans, 30, box, engine::TextAlignH::Right, engine::TextAlignV::Top);
    auto centre = engine::TextRasterizer::render("ab", kSans, 30, box, engine::TextAlignH::Center, engine::TextAlignV::Top);
    ASSERT_TRUE(left && right && centre);
    EXPECT_GT(inkInColumns(*left, 0, 100), 0);
    EXPECT_EQ(inkInColumns(*left, 200, 300), 0);
    EXPECT_EQ(inkInColumns(*right, 0, 100), 0);
    EXPECT_GT(inkInColumns(*right, 200, 300), 0);
    EXPECT_EQ(inkInColumns(*centre, 0, 100), 0);
    EXPECT_GT(inkInColumns(*centre, 100, 200), 0);
}

TEST(TextRender, AlignsTheBlockVertically) {
    const engine::Size box(200, 200);
    auto top = engine::TextRasterizer::render("x", kSans, 30, box, engine::TextAlignH::Left, engine::TextAlignV::Top);
    auto bottom = engine::TextRasterizer::render("x", kSans, 30, box, engine::TextAlignH::Left, engine::TextAlignV::Bottom);
    ASSERT_TRUE(top && bottom);
    EXPECT_EQ(top->height(), 200);
    // Rows are numbered from the top of the image; -1 means that no pixel has ink.
    auto firstInkedRow = [](const engine::Image& image) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixels()[static_cast<size_t>((y * image.width() + x) * 4 + 3)]) return y;
            }
        }
        return -1;
    };
    // One line of size 30 in a box of 200 starts within the top quarter or the bottom quarter,
    // depending on the alignment.
    EXPECT_LT(firstInkedRow(*top), 50);
    EXPECT_GT(firstInkedRow(*bottom), 150);
}

TEST(TextRender, MissingGlyphsComeFromTheCjkFallback) {
    // DejaVu has no kanji; the fallback chain draws them.
    auto image = engine::TextRasterizer::render("\xE6\x97\xA5", kSans, 40, engine::Size(), engine::TextAlignH::Left,
                                                engine::TextAlignV::Top);
    ASSERT_NE(image, nullptr);
    // The bound equals 40 solid pixels, enough to tell a drawn character from stray ink.
    EXPECT_GT(inkInColumns(*image, 0, image->width()), 255 * 40);
}

TEST(TextRender, EmptyTextOrSizeGivesNull) {
    EXPECT_EQ(engine::TextRasterizer::render("", kSans, 20, engine::Size(), engine::TextAlignH::Left,
                                             engine::TextAlignV::Top), nullptr);
    // A size far below one pixel is refused like empty text: the result is null, not an empty
    // image.
    EXPECT_EQ(engine::TextRasterizer::render("a", kSans, 0.2f, engine::Size(), engine::TextAlignH::Left,
                                             engine::TextAlignV::Top), nullptr);
}

TEST(FontResolve, TriesExtensionsThenTheDefaultFont) {
    engine::FontCache& fonts = engine::FontCache::shared();
    EXPECT_EQ(fonts.resolve("/usr/share/fonts/truetype/dejavu/DejaVuSerif"),
              "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
    // An unknown name resolves to the default font, so font() below still returns a usable one.
    EXPECT_EQ(fonts.resolve("no such font"), fonts.defaultFont());
    EXPECT_NE(fonts.font("no such font", 20), nullptr);
    // Equal path and size give the same font object, while another size gives a different one.
    EXPECT_EQ(fonts.font(kSans, 20), fonts.font(kSans, 20));
    EXPECT_NE(fonts.font(kSans, 20), fonts.font(kSans, 21));
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
    std::vector<char32_t> decoded = engine::TextRasterizer::decodeUtf8("a\xC3\xA9\xFF\xE6\x97");
    // C3 A9 is a valid pair and gives 0xE9. FF can never occur in UTF-8, and E6 97 is a three-byte
    // sequence cut short; each of those bad bytes yields its own U+FFFD, three in all.
    EXPECT_EQ(decoded, (std::vector<char32_t>{U'a', 0xE9, 0xFFFD, 0xFFFD, 0xFFFD}));
    // The four characters cover the encoded lengths of one, two, three and four bytes.
    EXPECT_EQ(engine::TextRasterizer::encodeUtf8({U'a', 0xE9, 0x65E5, 0x1F600}), "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80");
}

}  // namespace
