/*
 * Tests the helpers that need a live GL view: pixel access on textures, the colour probe for
 * nodes, and dropping cached textures by name prefix. Pixel access works on a copy of the bytes
 * attached to a texture with setTexData(); reads and writes go to that copy, a write marks it
 * changed, and apply() clears the mark. Without an attached copy, reads give transparent black and
 * writes are refused, so the pixel tests attach one first.
 */
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "scenes/kit/NodeUtil.h"
#include "scenes/kit/TextureCacheUtil.h"
#include "scenes/kit/TextureUtil.h"
#include "tests/engine/render/GlTestSupport.h"

using engine::Color4B;
using engine::PixelFormat;
using engine::Point;

namespace {

// Makes a texture of zero bytes, since the vector fills itself with zeros. The byte count follows
// the format: 4 by 4 pixels in RGBA4444 take 16 * 2 = 32 bytes.
engine::RefPtr<engine::Texture> blankTexture(PixelFormat format, int w, int h) {
    std::vector<unsigned char> pixels(static_cast<size_t>(w * h) * engine::Texture::bytesPerPixel(format));
    return engine::Texture::create(pixels.data(), format, w, h);
}

}  // namespace

class TextureUtilGl : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the tests using this fixture
    // don't run without a view.
    void SetUp() override { ASSERT_NE(gltest::view(), nullptr); }
};

TEST_F(TextureUtilGl, RGBA4444RoundsEachChannelToItsNibble) {
    auto texture = blankTexture(PixelFormat::RGBA4444, 4, 4);
    // Two bytes per pixel for this 16-bit format; a copy of the wrong size would be refused.
    ASSERT_TRUE(TextureUtil::setTexData(texture.get(), std::vector<unsigned char>(4 * 4 * 2)));
    ASSERT_TRUE(TextureUtil::setPixelAt(texture.get(), Point(1, 2), Color4B(255, 255, 255, 255)));
    EXPECT_EQ(TextureUtil::getPixelAt(texture.get(), Point(1, 2)), Color4B(255, 255, 255, 255));
    // Four bits hold 0 to 15 and are widened by 17 on reading. So 16 is stored as 1 and comes back
    // as 17, while 255 is stored as 15 and comes back unchanged.
    ASSERT_TRUE(TextureUtil::setPixelAt(texture.get(), Point(3, 3), Color4B(16, 16, 16, 16)));
    EXPECT_EQ(TextureUtil::getPixelAt(texture.get(), Point(3, 3)), Color4B(17, 17, 17, 17));
    EXPECT_TRUE(TextureUtil::isChanged(texture.get()));
    TextureUtil::apply(texture.get());
    EXPECT_FALSE(TextureUtil::isChanged(texture.get()));
    TextureUtil::setTexData(texture.get(), {});
}

// A colour to store and what is left of it once the format has dropped the bits it cannot hold.
struct FormatCase {
    PixelFormat format;
    Color4B written;
    Color4B read;
};

class TextureUtilFormatsGl : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TextureUtilFormatsGl, PixelsReadBackInTheirFormat) {
    // This suite has no SetUp of its own, so the view is checked in the body.
    ASSERT_NE(gltest::view(), nullptr);
    auto texture = blankTexture(GetParam().format, 2, 2);
    const size_t bytes = 4 * engine::Texture::bytesPerPixel(GetParam().format);
    ASSERT_TRUE(TextureUtil::setTexData(texture.get(), std::vector<unsigned char>(bytes)));
    ASSERT_TRUE(TextureUtil::setPixelAt(texture.get(), Point(1, 1), GetParam().written));
    EXPECT_EQ(TextureUtil::getPixelAt(texture.get(), Point(1, 1)), GetParam().read);
    // The untouched pixel still holds zero bytes. A8 stores no colour and reports white, so its
    // red is 255 where the other formats give 0.
    EXPECT_EQ(TextureUtil::getPixelAt(texture.get(), Point(0, 0)).r, GetParam().format == PixelFormat::A8 ? 255 : 0);
    TextureUtil::setTexData(texture.get(), {});
}

// In RGB565 the low bits are cut and not refilled: 255 becomes 31 * 8 = 248, 130 becomes 32 * 4 =
// 128, 9 becomes 1 * 8 = 8, and the absent alpha reads as 255. RGB5A1 has a single alpha bit, so
// an alpha of 1 already reads back as 255.
INSTANTIATE_TEST_SUITE_P(
    Formats, TextureUtilFormatsGl,
    ::testing::Values(FormatCase{PixelFormat::RGBA8888, {1, 2, 3, 4}, {1, 2, 3, 4}},
                      FormatCase{PixelFormat::RGB565, {255, 130, 9, 7}, {248, 128, 8, 255}},
                      FormatCase{PixelFormat::A8, {1, 2, 3, 200}, {255, 255, 255, 200}},
                      FormatCase{PixelFormat::RGB5A1, {255, 64, 8, 1}, {248, 64, 8, 255}}));

TEST_F(TextureUtilGl, OutOfBoundsAndMissingCopiesGiveZero) {
    auto texture = blankTexture(PixelFormat::RGBA8888, 2, 2);
    EXPECT_EQ(TextureUtil::getTexData(texture.get()), nullptr);
    const Color4B transparent(0, 0, 0, 0);
    EXPECT_EQ(TextureUtil::getPixelAt(texture.get(), Point(0, 0)), transparent);
    EXPECT_EQ(TextureUtil::getPixelAt(nullptr, Point(0, 0)), transparent);
    EXPECT_FALSE(TextureUtil::setPixelAt(texture.get(), Point(0, 0), Color4B(1, 1, 1, 1)));
    // A 2 by 2 RGBA8888 texture needs 16 bytes, so three are refused.
    EXPECT_FALSE(TextureUtil::setTexData(texture.get(), std::vector<unsigned char>(3)));
    // Filled with 9, so a read that strayed into the data could not be mistaken for the
    // transparent answer.
    ASSERT_TRUE(TextureUtil::setTexData(texture.get(), std::vector<unsigned char>(16, 9)));
    EXPECT_EQ(TextureUtil::getPixelAt(texture.get(), Point(2, 0)), transparent);
    EXPECT_EQ(TextureUtil::getPixelAt(texture.get(), Point(-1, 0)), transparent);
    EXPECT_FALSE(TextureUtil::setPixelAt(texture.get(), Point(0, 5), Color4B(1, 1, 1, 1)));
    // Neither attaching a copy nor a refused write counts as a change.
    EXPECT_FALSE(TextureUtil::isChanged(texture.get()));
    TextureUtil::setTexData(texture.get(), {});
}

TEST(NodeUtilGl, ColourProbeReadsTheNodesOwnDrawing) {
    ASSERT_NE(gltest::view(), nullptr);
    // The two temporary images live until the end of the full expression, so the data pointer
    // stays valid during the call.
    auto texture = engine::Texture::createFromEncoded(gltest::quadrantPNG(20, 20).data(), gltest::quadrantPNG(20, 20).size());
    ASSERT_NE(texture, nullptr);
    engine::RefPtr<engine::Sprite> sprite(engine::Sprite::create(texture));
    sprite->setPosition(Point(100, 100));
    // Nearly transparent on purpose: the probe must still read strong colours, and it must leave
    // this opacity and the position as they were.
    sprite->setOpacity(10);
    // Anchor at the centre: the sprite covers (90..110, 90..110); top-left quadrant is red.
    const Color4B topLeft = NodeUtil::getColorAt(sprite.get(), Point(93, 107));
    EXPECT_GT(topLeft.r, 200);
    EXPECT_LT(topLeft.g, 50);
    const Color4B bottomRight = NodeUtil::getColorAt(sprite.get(), Point(107, 93));
    EXPECT_GT(bottomRight.b, 200);
    EXPECT_GT(bottomRight.g, 200);
    // A point off the sprite gives zero alpha, which tells "nothing drawn here" from a dark pixel.
    EXPECT_EQ(NodeUtil::getColorAt(sprite.get(), Point(300, 300)).a, 0);
    EXPECT_EQ(sprite->opacity(), 10);
    EXPECT_EQ(sprite->position(), Point(100, 100));
}

// Removal goes by key and not by texture: the same texture sits under three names, and the one
// without the prefix survives.
TEST(TextureCacheUtilGl, TexturesOfAFamilyAreDropped) {
    ASSERT_NE(gltest::view(), nullptr);
    engine::TextureCache& cache = engine::TextureCache::shared();
    auto texture = blankTexture(PixelFormat::RGBA8888, 2, 2);
    cache.add(texture.get(), "island1_1.jpg");
    cache.add(texture.get(), "island1_2.jpg");
    cache.add(texture.get(), "other.png");
    TextureCacheUtil::removeTexturesWithPrefix("island1_");
    EXPECT_EQ(cache.find("island1_1.jpg"), nullptr);
    EXPECT_EQ(cache.find("island1_2.jpg"), nullptr);
    EXPECT_NE(cache.find("other.png"), nullptr);
    // The cache is shared with the other tests, so the remaining entry is taken out by hand.
    cache.remove("other.png");
}
