/*
 * Checks how textures are made from raw, encoded and text sources, and what they report about
 * their pixels. One test converts pixels purely in memory; the others create GL textures, and some
 * draw them into the frame and read pixels back. Drawn rectangles are placed from the bottom of
 * the frame while pixels are read by a row counted from the top, hence the 1280 - y in the sample
 * points. The default format and the content scale factor are global, so tests that change them
 * rely on a reset. Textures held by plain pointer live until the pool is drained.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/GlTestSupport.h"

namespace {

using engine::PixelFormat;
using engine::Texture;

class TextureGl : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(gltest::view(), nullptr); }
    // The default format is static state that one of these tests changes, so it is restored even
    // when an ASSERT ends that test early.
    void TearDown() override { Texture::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888); }
};

TEST(TexturePixels, ConvertsIntoEveryFormat) {
    // The channel values are picked to show rounding down to fewer bits: 128 becomes 32 in six
    // bits, 16 in five and 8 in four.
    const unsigned char rgba[] = {255, 128, 0, 255};
    struct Case {
        PixelFormat format;
        std::vector<unsigned char> bytes;
    };
    // Packed formats are compared as bytes with the low one first. For RGB565 the word is 0xF800 +
    // 0x0400 = 0xFC00, stored as 00 FC; RGBA4444 gives 0xF80F, stored as 0F F8.
    auto word = [](unsigned short v) {
        return std::vector<unsigned char>{static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>(v >> 8)};
    };
    const Case cases[] = {
        {PixelFormat::RGBA8888, {255, 128, 0, 255}},
        {PixelFormat::RGB888, {255, 128, 0}},
        {PixelFormat::A8, {255}},
        {PixelFormat::RGB565, word(static_cast<unsigned short>((31 << 11) | (32 << 5)))},
        {PixelFormat::RGBA4444, word(static_cast<unsigned short>((15 << 12) | (8 << 8) | 15))},
        {PixelFormat::RGB5A1, word(static_cast<unsigned short>((31 << 11) | (16 << 6) | 1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        EXPECT_EQ(Texture::convertPixels(rgba, true, 1, 1, c.format), c.bytes);
        // One pixel is converted, so the length of the expected bytes is also the size of a pixel.
        EXPECT_EQ(Texture::bytesPerPixel(c.format), c.bytes.size());
    }
}

TEST_F(TextureGl, PremultipliesImagesWithAlphaAtLoad) {
    std::vector<unsigned char> png = gltest::solidPNG(8, 4, 255, 0, 0, 128);
    engine::RefPtr<Texture> texture(Texture::createFromEncoded(png.data(), png.size()));
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->premultiplied());
    EXPECT_EQ(texture->pixelWidth(), 8);
    EXPECT_EQ(texture->pixelHeight(), 4);
    EXPECT_EQ(texture->contentSize(), engine::Size(8, 4));
    EXPECT_EQ(texture->format(), PixelFormat::RGBA8888);
    // (1, 1-srcAlpha) over black shows the premultiplied colour.
    gltest::clearFrame(0, 0, 0, 255);
    gltest::drawTexturedRect(texture->name(), 0, 0, 100, 100, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Red is already 128 after premultiplying, and a source factor of one adds it unchanged to
    // black. Scaling by alpha again would show about 64. Frame alpha comes to 128 + 127 = 255.
    EXPECT_TRUE(gltest::near(gltest::pixelAt(50, 1230), {128, 0, 0, 255}));
}

TEST_F(TextureGl, ImagesWithoutAlphaFollowTheDefaultFormatsDepth) {
    std::vector<unsigned char> rgb = {10, 20, 30, 40, 50, 60};
    auto image = engine::Image::createWithPixels(rgb.data(), 2, 1, false);
    engine::RefPtr<Texture> wide(Texture::create(image.get()));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->format(), PixelFormat::RGB888);
    EXPECT_FALSE(wide->premultiplied());
    // The same image is used again, so only the default format can account for the different
    // result.
    Texture::setDefaultAlphaPixelFormat(PixelFormat::RGB565);
    engine::RefPtr<Texture> narrow(Texture::create(image.get()));
    EXPECT_EQ(narrow->format(), PixelFormat::RGB565);
    std::vector<unsigned char> png = gltest::solidPNG(2, 2, 1, 2, 3, 4);
    engine::RefPtr<Texture> alpha(Texture::createFromEncoded(png.data(), png.size()));
    // The default also applies to a picture that has alpha, even though RGB565 has no room for it.
    EXPECT_EQ(alpha->format(), PixelFormat::RGB565);
}

TEST_F(TextureGl, UploadsRawPixelsInEveryFormat) {
    struct Case {
        PixelFormat format;
        std::vector<unsigned char> pixel;
        gltest::Rgba seen;  // drawn with (1, 0) over black
    };
    // The two-byte pixels are words with the low byte first. {0x00, 0xF8} is 0xF800, all five red
    // bits; {0xFF, 0xF0} is 0xF0FF, red, blue and alpha full with no green; {0x3F, 0x00} is
    // 0x003F, full blue plus the alpha bit. A8 samples as black with alpha.
    const Case cases[] = {
        {PixelFormat::RGBA8888, {0, 255, 0, 255}, {0, 255, 0, 255}},
        {PixelFormat::RGB888, {0, 0, 255}, {0, 0, 255, 255}},
        {PixelFormat::RGB565, {0x00, 0xF8}, {255, 0, 0, 255}},
        {PixelFormat::RGBA4444, {0xFF, 0xF0}, {255, 0, 255, 255}},
        {PixelFormat::RGB5A1, {0x3F, 0x00}, {0, 0, 255, 255}},
        {PixelFormat::A8, {255}, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        std::vector<unsigned char> pixels;
        // Rows are tightly packed. Two RGB888 texels take six bytes and two A8 texels take two,
        // neither a multiple of GL's default unpack alignment of four, so the upload has to allow
        // for that or the second row is read from the wrong place.
        for (int i = 0; i < 4; ++i) pixels.insert(pixels.end(), c.pixel.begin(), c.pixel.end());
        engine::RefPtr<Texture> texture(Texture::create(pixels.data(), c.format, 2, 2));
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->format(), c.format);
        gltest::clearFrame(0, 0, 0, 255);
        gltest::drawTexturedRect(texture->name(), 0, 0, 50, 50, GL_ONE, GL_ZERO);
        EXPECT_TRUE(gltest::near(gltest::pixelAt(25, 1255), c.seen, 4));
    }
    // Null pixels or a zero dimension give no texture at all, rather than an empty one.
    EXPECT_EQ(Texture::create(nullptr, PixelFormat::RGBA8888, 2, 2), nullptr);
    EXPECT_EQ(Texture::create(cases[0].pixel.data(), PixelFormat::RGBA8888, 0, 2), nullptr);
}

// The box outside which every texel is zero, one texel wider than the set texels on each side
// (within the texture); the whole texture wherever the pixels are not scanned.
TEST_F(TextureGl, ContentTexelsBoxTheSetTexels) {
    auto texels = [](int w, int h, std::vector<std::pair<int, int>> set) {
        std::vector<unsigned char> pixels(static_cast<size_t>(w * h * 4), 0);
        // The byte set is blue, with alpha left at zero: a texel counts as set when any channel is
        // non-zero, not only when it is visible under alpha.
        for (auto [x, y] : set) pixels[static_cast<size_t>((y * w + x) * 4 + 2)] = 1;  // one byte is enough
        return pixels;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> set;
        engine::Rect box;
    };
    const Case cases[] = {
        {"a block inside", {{5, 3}, {9, 4}}, engine::Rect(4, 2, 7, 4)},
        {"touching the corners", {{0, 0}, {15, 11}}, engine::Rect(0, 0, 16, 12)},
        {"one texel at the right edge", {{15, 6}}, engine::Rect(14, 5, 2, 3)},
        {"nothing set", {}, engine::Rect()},
    };
    // For the block inside, columns 5..9 widen to 4..10 and rows 3..4 to 2..5, giving a 7x4 box at
    // (4, 2). At the right edge column 15 can only widen to the left, so the width is 2. With
    // nothing set no margin is added and the box stays empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> pixels = texels(16, 12, c.set);
        Texture* texture = Texture::create(pixels.data(), PixelFormat::RGBA8888, 16, 12);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->contentTexels(), c.box);
        // New pixels must replace the old box, not extend it: the single texel (1, 1) widens to
        // columns and rows 0..2.
        texture->uploadPixels(texels(16, 12, {{1, 1}}).data(), PixelFormat::RGBA8888, 16, 12);
        EXPECT_EQ(texture->contentTexels(), engine::Rect(0, 0, 3, 3));
    }
    const std::vector<unsigned char> blank(16 * 12 * 4, 0);
    // A blank RGBA4444 texture still reports its full size, since this format is not scanned. The
    // buffer is larger than the format needs.
    EXPECT_EQ(Texture::create(blank.data(), PixelFormat::RGBA4444, 16, 12)->contentTexels(), engine::Rect(0, 0, 16, 12));
    EXPECT_EQ(Texture::createRenderTarget(16, 12, PixelFormat::RGBA8888)->contentTexels(), engine::Rect(0, 0, 16, 12));
    engine::AutoreleasePool::shared().drain();
}

TEST_F(TextureGl, OpaqueRowsAreTheLongestRunOfRowsWhoseEveryTexelIsOpaque) {
    constexpr int w = 10, h = 12;
    // Rows listed are fully opaque; a texel (x, y) listed apart has alpha 254.
    auto texels = [](std::vector<int> opaqueRows, std::vector<std::pair<int, int>> nearly) {
        std::vector<unsigned char> pixels(static_cast<size_t>(w * h * 4), 0);
        for (int y : opaqueRows) {
            for (int x = 0; x < w; ++x) {
                unsigned char* p = &pixels[static_cast<size_t>((y * w + x) * 4)];
                p[0] = 200;
                p[3] = 255;
            }
        }
        // This runs after the rows are filled, because it lowers the alpha of texels the loop
        // above has just made opaque.
        for (auto [x, y] : nearly) pixels[static_cast<size_t>((y * w + x) * 4 + 3)] = 254;
        return pixels;
    };
    struct Case {
        const char* name;
        std::vector<int> rows;
        std::vector<std::pair<int, int>> nearly;
        engine::Rect opaque;
    };
    const Case cases[] = {
        {"every row", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {}, engine::Rect(0, 0, w, h)},
        {"a band over the lower rows", {7, 8, 9, 10, 11}, {}, engine::Rect(0, 7, w, 5)},
        {"the longer of two runs", {1, 2, 5, 6, 7}, {}, engine::Rect(0, 5, w, 3)},
        {"a run broken by one texel short of opaque", {2, 3, 4, 5, 6, 7, 8, 9}, {{9, 5}}, engine::Rect(0, 6, w, 4)},
        {"no opaque row", {}, {}, engine::Rect()},
    };
    // In the broken run, texel (9, 5) spoils row 5 and splits rows 2..9 into 2..4 and 6..9. The
    // second run is longer, so the result starts at row 6 and is 4 high.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Texture* texture = Texture::create(texels(c.rows, c.nearly).data(), PixelFormat::RGBA8888, w, h);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->opaqueRows(), c.opaque);
        // The texture as a whole is opaque only if the run spans its full height.
        EXPECT_EQ(texture->isOpaque(), c.opaque.size.height == h);
    }
    // A format without an alpha channel is opaque whatever its bytes are.
    const std::vector<unsigned char> rgb(w * h * 3, 9);
    EXPECT_EQ(Texture::create(rgb.data(), PixelFormat::RGB888, w, h)->opaqueRows(), engine::Rect(0, 0, w, h));
    EXPECT_EQ(Texture::createRenderTarget(w, h, PixelFormat::RGBA8888)->opaqueRows(), engine::Rect())
        << "what a target holds is not known";
    engine::AutoreleasePool::shared().drain();
}

TEST_F(TextureGl, SlabsHoldTheRowsAFilteredSampleReadsOpaqueOrSet) {
    // Steps of ground, solid below rows 4, 8 and 12 in three slabs' columns, then clear columns.
    constexpr int slab = Texture::kOpaqueSlab, w = slab * 5, h = 20;
    // Gives the first solid row of a column. For the last two slabs it is `h`, which no row
    // reaches, so those columns stay clear.
    const auto top = [](int x) { return x < slab ? 4 : x < 2 * slab ? 8 : x < 3 * slab ? 12 : h; };
    std::vector<unsigned char> pixels(static_cast<size_t>(w * h * 4), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &pixels[static_cast<size_t>((y * w + x) * 4)];
            if (y >= top(x)) p[1] = p[3] = 255;
        }
    }
    Texture* texture = Texture::create(pixels.data(), PixelFormat::RGBA8888, w, h);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->opaqueRows(), engine::Rect()) << "no row is solid across";
    // A slab reads the two columns either side: each is as low as the lower step beside it.
    // The third's neighbours past its edge are clear, so it has none.
    const std::vector<engine::Rect> opaque = {engine::Rect(0, 8, slab, 12), engine::Rect(slab, 12, slab, 8)};
    // The opaque start is the largest first solid row among the columns read: max(4, 8) = 8 for
    // the first slab, leaving 20 - 8 = 12 rows, and max(4, 8, 12) = 12 for the second, leaving 8.
    EXPECT_EQ(texture->opaqueSlabs(), opaque);
    // Set rows a texel wider than the texels, as the content box; the fourth slab reaches the
    // step beside it, the fifth reads nothing.
    const std::vector<engine::Rect> content = {engine::Rect(0, 3, slab, 17), engine::Rect(slab, 3, slab, 17),
                                               engine::Rect(2 * slab, 7, slab, 13), engine::Rect(3 * slab, 11, slab, 9)};
    // Content uses the smallest first row instead, less one for the margin: min(4, 8) - 1 = 3 for
    // the first slab and min(8, 12) - 1 = 7 for the third. The fourth sees only its neighbour's
    // step, 12 - 1 = 11.
    EXPECT_EQ(texture->contentSlabs(), content);
    const std::vector<unsigned char> rgb(w * h * 3, 9);
    Texture* solid = Texture::create(rgb.data(), PixelFormat::RGB888, w, h);
    // A texture that is solid throughout is answered with one box, not one per slab.
    EXPECT_EQ(solid->opaqueSlabs(), std::vector<engine::Rect>{engine::Rect(0, 0, w, h)});
    EXPECT_EQ(solid->contentSlabs(), std::vector<engine::Rect>{engine::Rect(0, 0, w, h)});
    Texture* target = Texture::createRenderTarget(w, h, PixelFormat::RGBA8888);
    EXPECT_TRUE(target->opaqueSlabs().empty()) << "what a target holds is not known";
    // Unknown pixels are taken the cautious way in both lists: nothing may be treated as opaque,
    // and anything may hold content.
    EXPECT_EQ(target->contentSlabs(), std::vector<engine::Rect>{engine::Rect(0, 0, w, h)});
    engine::AutoreleasePool::shared().drain();
}

TEST_F(TextureGl, TopImageRowIsTextureRowZero) {
    std::vector<unsigned char> png = gltest::quadrantPNG(16, 16);
    engine::RefPtr<Texture> texture(Texture::createFromEncoded(png.data(), png.size()));
    gltest::clearFrame(0, 0, 0, 255);
    // The picture's top left quadrant is red and its bottom left blue, so an upside-down upload
    // would swap the two left samples.
    gltest::drawTexturedRect(texture->name(), 0, 0, 200, 200, GL_ONE, GL_ZERO);
    EXPECT_TRUE(gltest::near(gltest::pixelAt(50, 1280 - 150), {255, 0, 0, 255}));
    EXPECT_TRUE(gltest::near(gltest::pixelAt(150, 1280 - 150), {0, 255, 0, 255}));
    EXPECT_TRUE(gltest::near(gltest::pixelAt(50, 1280 - 50), {0, 0, 255, 255}));
    EXPECT_TRUE(gltest::near(gltest::pixelAt(150, 1280 - 50), {255, 255, 255, 255}));
}

TEST_F(TextureGl, ContentSizeFollowsTheScaleFactor) {
    engine::Director::shared().setContentScaleFactor(2.0f);
    std::vector<unsigned char> png = gltest::solidPNG(8, 4, 1, 1, 1, 255);
    engine::RefPtr<Texture> texture(Texture::createFromEncoded(png.data(), png.size()));
    // The factor is reset before any check, and the size is still 4x2 afterwards: it is worked out
    // when the texture is made, not when it is asked for.
    engine::Director::shared().setContentScaleFactor(1.0f);
    EXPECT_EQ(texture->contentSize(), engine::Size(4, 2));
    EXPECT_GE(Texture::maxTextureSize(), 2048);
}

TEST_F(TextureGl, TextTexturesReportTheirPixelHeight) {
    engine::RefPtr<Texture> one(Texture::createFromText("hello", "", 30));
    engine::RefPtr<Texture> two(Texture::createFromText("hello\nworld", "", 30));
    ASSERT_TRUE(one && two);
    EXPECT_TRUE(one->premultiplied());
    // Two lines need not be exactly twice as high as one, so the test asks only for more than one
    // and a half times the height.
    EXPECT_GT(two->pixelHeight(), one->pixelHeight() * 3 / 2);
    EXPECT_EQ(Texture::createFromText("", "", 30), nullptr);
}

}  // namespace
