#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/ColorLayer.h"
#include "engine/render/FillMeter.h"
#include "engine/render/GLState.h"
#include "engine/render/GradientLayer.h"
#include "engine/render/Image.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/ScissorNode.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/render/VertexDrawer.h"
#include "engine/render/WindowBox.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

using engine::Blend;
using engine::Color3B;
using engine::Color4B;
using engine::Point;
using engine::Sprite;

// The software rasteriser draws a rectangle on its 8-bit path and anything else in floats: two
// ways of drawing the same picture that take different paths round apart by up to this much.
constexpr int kRounding = 3;

// Ground below a ragged edge, every texel a different colour: the rows above `firstSolidRow` clear,
// half-clear and solid by turns, the rest solid.
constexpr int kGroundWidth = 24, kGroundHeight = 20;
engine::Texture* raggedGround(int firstSolidRow) {
    constexpr int w = kGroundWidth, h = kGroundHeight;
    std::vector<unsigned char> pixels(static_cast<size_t>(w * h * 4), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &pixels[static_cast<size_t>((y * w + x) * 4)];
            const int a = y >= firstSolidRow ? 255 : (x + y) % 3 * 127;
            p[0] = static_cast<unsigned char>((x * 29 + 40) % 256 * a / 255);
            p[1] = static_cast<unsigned char>((y * 23 + 90) % 256 * a / 255);
            p[2] = static_cast<unsigned char>((x * y) % 256 * a / 255);
            p[3] = static_cast<unsigned char>(a);
        }
    }
    auto image = engine::Image::createWithPixels(pixels.data(), w, h, true);
    return engine::Texture::create(image.get());
}

class SpriteGl : public gltest::SceneFixture {
protected:
    void TearDown() override {
        engine::TextureCache::shared().removeAll();
        SceneFixture::TearDown();
    }
    engine::Texture* solid(unsigned char r, unsigned char g, unsigned char b, unsigned char a, int size = 8) {
        std::vector<unsigned char> png = gltest::solidPNG(size, size, r, g, b, a);
        engine::Texture* texture = engine::Texture::createFromEncoded(png.data(), png.size());
        return texture;
    }
    ::testing::AssertionResult rgbNear(const gltest::Rgba& actual, int r, int g, int b, int tolerance = 3) {
        return gltest::near({actual.r, actual.g, actual.b, 0}, {r, g, b, 0}, tolerance);
    }
};

TEST_F(SpriteGl, BlendPairsMixWithWhatIsBelow) {
    // A half-transparent red sprite (premultiplied at load) over a grey-blue layer.
    const float dst[3] = {100 / 255.0f, 100 / 255.0f, 200 / 255.0f};
    const float src[4] = {128 / 255.0f, 0, 0, 128 / 255.0f};
    struct Case {
        unsigned srcFactor, dstFactor;
        std::function<float(int)> s, d;  // factors per channel
    };
    const Case cases[] = {
        {770, 771, [&](int) { return src[3]; }, [&](int) { return 1 - src[3]; }},
        {770, 1, [&](int) { return src[3]; }, [&](int) { return 1.0f; }},
        {1, 771, [&](int) { return 1.0f; }, [&](int) { return 1 - src[3]; }},
        {774, 771, [&](int c) { return dst[c]; }, [&](int) { return 1 - src[3]; }},
    };
    scene()->addChild(engine::ColorLayer::create(Color4B(100, 100, 200, 255)));
    Sprite* sprite = Sprite::create(solid(255, 0, 0, 128));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->blend(), Blend::premultiplied());
    EXPECT_TRUE(sprite->isOpacityModifyRGB());
    sprite->setScale(10);
    sprite->setPosition(360, 640);
    scene()->addChild(sprite);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.srcFactor) + "/" + std::to_string(c.dstFactor));
        sprite->setBlend(Blend(c.srcFactor, c.dstFactor));
        frames();
        int expected[3];
        for (int k = 0; k < 3; ++k) {
            const float v = src[k] * c.s(k) + dst[k] * c.d(k);
            expected[k] = static_cast<int>(std::lround(std::min(1.0f, v) * 255));
        }
        EXPECT_TRUE(rgbNear(atGL(360, 640), expected[0], expected[1], expected[2]));
        EXPECT_TRUE(rgbNear(atGL(300, 640), 100, 100, 200));  // outside the sprite
    }
}

TEST_F(SpriteGl, RotatedAnchoredTintedHalfOpaqueSprite) {
    std::vector<unsigned char> png = gltest::quadrantPNG(16, 16);
    engine::Texture* texture = engine::Texture::createFromEncoded(png.data(), png.size());
    Sprite* sprite = Sprite::create(texture);
    ASSERT_NE(sprite, nullptr);
    sprite->setFiltering(engine::Texture::Filter::Nearest);
    sprite->setAnchorPoint(Point(0, 0));
    sprite->setPosition(100, 300);
    sprite->setScale(10);
    sprite->setRotation(90);  // clockwise
    sprite->setColor(Color3B(255, 128, 255));
    sprite->setOpacity(128);
    scene()->addChild(sprite);
    frames();
    // The picture's top-left (red) turns to the top-right, and so on round.
    EXPECT_TRUE(rgbNear(atGL(220, 260), 128, 0, 0));
    EXPECT_TRUE(rgbNear(atGL(220, 180), 0, 64, 0));
    EXPECT_TRUE(rgbNear(atGL(140, 260), 0, 0, 128));
    EXPECT_TRUE(rgbNear(atGL(140, 180), 128, 64, 128));
    EXPECT_TRUE(rgbNear(atGL(90, 200), 0, 0, 0));
    EXPECT_TRUE(rgbNear(atGL(200, 130), 0, 0, 0));
    const engine::Rect box = sprite->boundingBox();
    EXPECT_NEAR(box.origin.x, 100, 1e-3);
    EXPECT_NEAR(box.origin.y, 140, 1e-3);
    EXPECT_NEAR(box.size.width, 160, 1e-3);
    EXPECT_NEAR(box.size.height, 160, 1e-3);
}

TEST_F(SpriteGl, SubRectsFlipsAndCurrentFrames) {
    std::vector<unsigned char> png = gltest::quadrantPNG(16, 16);
    engine::Texture* texture = engine::Texture::createFromEncoded(png.data(), png.size());
    // The top-right quadrant only: green.
    Sprite* tile = Sprite::create(texture, engine::Rect(8, 0, 8, 8));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->contentSize(), engine::Size(8, 8));
    tile->setScale(10);
    tile->setPosition(100, 100);
    scene()->addChild(tile);
    // A copy of its frame, flipped in x: still green (a single colour).
    Sprite* copy = Sprite::createFromFrame(tile->currentFrame());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->textureRect(), tile->textureRect());
    // The whole picture flipped in y: blue comes to the top-left.
    Sprite* flipped = Sprite::create(texture);
    flipped->setFiltering(engine::Texture::Filter::Nearest);
    flipped->setFlipY(true);
    flipped->setScale(10);
    flipped->setPosition(400, 400);
    scene()->addChild(flipped);
    frames();
    EXPECT_TRUE(rgbNear(atGL(100, 100), 0, 255, 0));
    EXPECT_TRUE(rgbNear(atGL(360, 440), 0, 0, 255));
    EXPECT_TRUE(rgbNear(atGL(360, 360), 255, 0, 0));
    EXPECT_EQ(Sprite::create("/nonexistent/missing.png"), nullptr);
    EXPECT_EQ(Sprite::create(static_cast<engine::Texture*>(nullptr)), nullptr);
}

TEST_F(SpriteGl, CustomFragmentProgramWithUniforms) {
    const char* fsh = R"(varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec4 u_gain;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color * u_gain;
}
)";
    engine::ShaderProgram* program =
        engine::ShaderProgram::createLinked(engine::ProgramCache::standardVertexSource(), fsh);
    ASSERT_NE(program, nullptr);
    program->setUniform(program->uniformLocation("u_gain"), 0.5f, 1.0f, 0.25f, 1.0f);
    Sprite* sprite = Sprite::create(solid(255, 255, 255, 255));
    sprite->setProgram(program);
    EXPECT_EQ(sprite->program(), program);
    sprite->setScale(10);
    sprite->setPosition(200, 200);
    scene()->addChild(sprite);
    frames();
    EXPECT_TRUE(rgbNear(atGL(200, 200), 128, 255, 64));
    sprite->setProgram(nullptr);
    EXPECT_EQ(sprite->program(), engine::ProgramCache::shared().find("ShaderPositionTextureColor"));
}

TEST_F(SpriteGl, BatchDrawsItsSpritesInOneCall) {
    engine::Texture* texture = solid(0, 255, 0, 255);
    engine::SpriteBatch* batch = engine::SpriteBatch::create(texture, 2);
    ASSERT_NE(batch, nullptr);
    for (int i = 0; i < 10; ++i) {
        Sprite* sprite = Sprite::create(texture);
        sprite->setPosition(50.0f + 60.0f * static_cast<float>(i), 500);
        sprite->setScale(4);
        batch->addChild(sprite);
    }
    batch->children()[3]->setVisible(false);  // culled
    scene()->addChild(batch);
    engine::GLState::resetDrawCalls();
    frames();
    EXPECT_EQ(engine::GLState::drawCalls(), 1u);
    EXPECT_EQ(batch->drawnQuads(), 9u);
    EXPECT_GE(batch->capacity(), 9u);
    EXPECT_TRUE(rgbNear(atGL(50, 500), 0, 255, 0));
    EXPECT_TRUE(rgbNear(atGL(230, 500), 0, 0, 0));
    EXPECT_TRUE(rgbNear(atGL(590, 500), 0, 255, 0));
}

// A sprite that would change no pixel is not drawn at all; one whose zero alpha still lets its
// colour through, or that writes stencil, or runs another program, is.
TEST_F(SpriteGl, InvisibleSpritesAreSkippedOnlyWhenTheyChangeNothing) {
    struct Case {
        const char* name;
        Blend blend;
        bool modifyRGB;
        bool stencil;
        bool otherProgram;
        bool drawn;
        int red;  // at the sprite's centre, over the blue layer
    };
    const Case cases[] = {
        {"premultiplied, colour scaled to zero", Blend::premultiplied(), true, false, false, false, 0},
        {"straight alpha, colour kept", Blend::normal(), false, false, false, false, 0},
        {"additive, colour kept", Blend::additive(), false, false, false, false, 0},
        {"premultiplied, colour kept: the colour adds", Blend::premultiplied(), false, false, false, true, 255},
        {"replace: writes zero", Blend(Blend::kOne, Blend::kZero), true, false, false, true, 0},
        {"stencil test on", Blend::premultiplied(), true, true, false, true, 0},
        {"another program", Blend::premultiplied(), true, false, true, true, 0},
    };
    scene()->addChild(engine::ColorLayer::create(Color4B(0, 0, 255, 255)));
    Sprite* sprite = Sprite::create(solid(255, 0, 0, 255));
    ASSERT_NE(sprite, nullptr);
    sprite->setScale(10);
    sprite->setPosition(360, 640);
    scene()->addChild(sprite);
    frames();
    engine::GLState::resetDrawCalls();
    frames();
    const unsigned withoutSprite = engine::GLState::drawCalls() - 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite->setBlend(c.blend);
        sprite->setOpacityModifyRGB(c.modifyRGB);
        sprite->setOpacity(0);
        sprite->setProgram(c.otherProgram ? engine::ProgramCache::shared().find(
                                                engine::ProgramCache::kPositionTextureColorAlphaTest)
                                          : nullptr);
        // Stencil always passes, so only the writes differ.
        if (c.stencil) {
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_ALWAYS, 1, 0xFF);
        }
        engine::GLState::resetDrawCalls();
        frames();
        if (c.stencil) glDisable(GL_STENCIL_TEST);
        EXPECT_EQ(engine::GLState::drawCalls(), withoutSprite + (c.drawn ? 1u : 0u));
        EXPECT_TRUE(rgbNear(atGL(360, 640), c.red, 0, c.blend.dst == Blend::kZero ? 0 : 255));
    }
}

// A sprite scrolled wholly out of the viewport costs no draw; one that still reaches a pixel of
// it is drawn there.
TEST_F(SpriteGl, SpritesOutsideTheViewportAreNotDrawn) {
    struct Case {
        const char* name;
        Point position;
        float rotation;
        bool drawn;
        int probeX, probeY;  // a pixel the sprite covers when drawn, from the bottom left
    };
    // The 80 px square around its centre; the test keeps a pixel's margin against rounding.
    const Case cases[] = {
        {"left of the window", Point(-42, 640), 0, false, 0, 0},
        {"right of the window", Point(762, 640), 0, false, 0, 0},
        {"above the window", Point(360, 1322), 0, false, 0, 0},
        {"below the window", Point(360, -42), 0, false, 0, 0},
        {"two pixels in on the left", Point(-38, 640), 0, true, 0, 640},
        {"two pixels in at the top", Point(360, 1318), 0, true, 360, 1279},
        {"turned, a corner in at the bottom left", Point(-20, -20), 45, true, 2, 2},
    };
    Sprite* sprite = Sprite::create(solid(255, 0, 0, 255));
    ASSERT_NE(sprite, nullptr);
    sprite->setScale(10);
    scene()->addChild(sprite);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite->setPosition(c.position.x, c.position.y);
        sprite->setRotation(c.rotation);
        engine::GLState::resetDrawCalls();
        frames();
        EXPECT_EQ(engine::GLState::drawCalls(), c.drawn ? 1u : 0u);
        if (c.drawn) {
            EXPECT_TRUE(rgbNear(atGL(c.probeX, c.probeY), 255, 0, 0));
        }
    }
}

// Trimmed to the window before it is drawn, a sprite many windows wide and tall still shows each
// texel where it falls: the quadrants meet at its centre and fill the window's corners.
TEST_F(SpriteGl, ASpriteReachingFarPastTheWindowShowsItsTexelsWhereTheyFall) {
    std::vector<unsigned char> png = gltest::quadrantPNG(16, 16);
    Sprite* sprite = Sprite::create(engine::Texture::createFromEncoded(png.data(), png.size()));
    ASSERT_NE(sprite, nullptr);
    sprite->setFiltering(engine::Texture::Filter::Nearest);
    sprite->setScale(250);  // 4,000 points a side
    sprite->setPosition(300, 500);
    scene()->addChild(sprite);
    engine::GLState::resetDrawCalls();
    frames();
    EXPECT_EQ(engine::GLState::drawCalls(), 1u);
    EXPECT_TRUE(rgbNear(atGL(298, 502), 255, 0, 0));
    EXPECT_TRUE(rgbNear(atGL(302, 502), 0, 255, 0));
    EXPECT_TRUE(rgbNear(atGL(298, 498), 0, 0, 255));
    EXPECT_TRUE(rgbNear(atGL(302, 498), 255, 255, 255));
    EXPECT_TRUE(rgbNear(atGL(0, 1279), 255, 0, 0));
    EXPECT_TRUE(rgbNear(atGL(719, 1279), 0, 255, 0));
    EXPECT_TRUE(rgbNear(atGL(0, 0), 0, 0, 255));
    EXPECT_TRUE(rgbNear(atGL(719, 0), 255, 255, 255));
}

// The engine keeps its 8-bit textures in BGRA order where GL takes it; either order draws the
// same colours.
TEST_F(SpriteGl, TexturesDrawTheirColoursInEitherByteOrder) {
    const bool bgra = engine::GLState::hasExtension("GL_EXT_texture_format_BGRA8888");
    EXPECT_EQ(engine::GLState::bgraTextures(), bgra);
    for (const bool order : {true, false}) {
        SCOPED_TRACE(order ? "BGRA" : "RGBA");
        if (order && !bgra) continue;
        engine::GLState::setBgraTextures(order);
        Sprite* sprite = Sprite::create(solid(200, 100, 50, 255));
        ASSERT_NE(sprite, nullptr);
        sprite->setScale(10);
        sprite->setPosition(360, 640);
        scene()->addChild(sprite);
        frames();
        EXPECT_TRUE(rgbNear(atGL(360, 640), 200, 100, 50));
        sprite->removeFromParent();
        engine::TextureCache::shared().removeAll();
    }
    engine::GLState::setBgraTextures(bgra);
}

// Art on a larger transparent canvas fills only the window box around its content, with the
// same pixels as the whole quad (within the rasteriser's rounding): a depth test makes the sprite
// draw its whole quad, which is the reference for each case.
TEST_F(SpriteGl, TransparentMarginsAreNotFilledAndChangeNoPixel) {
    constexpr int w = 40, h = 30;
    std::vector<unsigned char> pixels(static_cast<size_t>(w * h * 4), 0);
    auto put = [&](int x, int y, unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
        unsigned char* p = &pixels[static_cast<size_t>((y * w + x) * 4)];
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    };
    for (int y = 8; y < 14; ++y) {
        for (int x = 12; x < 20; ++x) put(x, y, 250, static_cast<unsigned char>(x * 12), 40, 255);
    }
    put(30, 25, 90, 200, 30, 140);
    auto image = engine::Image::createWithPixels(pixels.data(), w, h, true);
    engine::Texture* texture = engine::Texture::create(image.get());
    ASSERT_NE(texture, nullptr);
    ASSERT_LT(texture->contentTexels().size.width, static_cast<float>(w));
    scene()->addChild(engine::GradientLayer::create(Color4B(30, 60, 90, 255), Color4B(200, 150, 100, 255)));
    Sprite* sprite = Sprite::create(texture);
    scene()->addChild(sprite);
    struct Case {
        const char* name;
        float scale, rotation;
        bool flipX, flipY;
        Blend blend;
        engine::Rect rect;  // the texture rect in points; empty = the whole texture
        bool drawn;
    };
    const Case cases[] = {
        {"magnified", 9.0f, 0.0f, false, false, Blend::premultiplied(), engine::Rect(), true},
        {"rotated and flipped", 7.5f, 33.0f, true, false, Blend::premultiplied(), engine::Rect(), true},
        {"flipped vertically, additive", 6.0f, -70.0f, false, true, Blend::additive(), engine::Rect(), true},
        {"shrunk", 0.4f, 10.0f, false, false, Blend::premultiplied(), engine::Rect(), true},
        {"a sub-rect across the edge of the content", 8.0f, 0.0f, false, false, Blend::premultiplied(),
         engine::Rect(16, 4, 20, 20), true},
        {"a sub-rect of transparent texels only", 8.0f, 0.0f, false, false, Blend::premultiplied(),
         engine::Rect(0, 0, 10, 6), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite->setTextureRect(c.rect.size.width > 0 ? c.rect : engine::Rect(0, 0, w, h));
        sprite->setPosition(353.3f, 641.7f);
        sprite->setScale(c.scale);
        sprite->setRotation(c.rotation);
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        sprite->setBlend(c.blend);
        // The reference draws the whole quad: a depth test that passes everything changes no
        // pixel but makes zero texels count (depth would be written), so nothing is trimmed.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        engine::GLState::resetDrawCalls();
        frames();
        glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        const unsigned wholeDraws = engine::GLState::drawCalls();
        const std::vector<unsigned char> whole = frame_;
        engine::GLState::resetDrawCalls();
        frames();
        EXPECT_EQ(engine::GLState::drawCalls(), wholeDraws - (c.drawn ? 0u : 1u));
        ASSERT_EQ(frame_.size(), whole.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < whole.size(); ++i) differing += std::abs(whole[i] - frame_[i]) > kRounding ? 1 : 0;
        EXPECT_EQ(differing, 0u);
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    }
}

TEST_F(SpriteGl, AnEffectProgramKeepingTransparentTexelsSkipsTheMarginsAndChangesNoPixel) {
    // The enemies' hit flash: a wash that maps a transparent texel to transparent black.
    const std::string path = std::string(SOLVANE_SOURCE_DIR) + "/assets/shaders/wash.fsh";
    std::ifstream in(path, std::ios::binary);
    const std::string fsh((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(fsh.empty()) << path;
    engine::RefPtr<engine::ShaderProgram> wash(
        engine::ShaderProgram::createLinked(engine::ProgramCache::standardVertexSource(), fsh));
    ASSERT_NE(wash.get(), nullptr);
    wash->setUniform(wash->uniformLocation("saturation"), 0.05f);
    wash->setUniform(wash->uniformLocation("wash"), 0.6f);
    wash->setUniform(wash->uniformLocation("vibrance"), 0.5f);
    // A part on a larger transparent canvas, as the enemies' clips draw them.
    constexpr int w = 32, h = 32;
    std::vector<unsigned char> pixels(static_cast<size_t>(w * h * 4), 0);
    for (int y = 10; y < 18; ++y) {
        for (int x = 6; x < 15; ++x) {
            unsigned char* p = &pixels[static_cast<size_t>((y * w + x) * 4)];
            p[0] = static_cast<unsigned char>(20 * x);
            p[1] = 180;
            p[2] = static_cast<unsigned char>(12 * y);
            p[3] = static_cast<unsigned char>(x == 6 ? 120 : 255);
        }
    }
    auto image = engine::Image::createWithPixels(pixels.data(), w, h, true);
    Sprite* sprite = Sprite::create(engine::Texture::create(image.get()));
    ASSERT_NE(sprite, nullptr);
    scene()->addChild(engine::GradientLayer::create(Color4B(30, 60, 90, 255), Color4B(200, 150, 100, 255)));
    scene()->addChild(sprite);
    sprite->setProgram(wash.get());
    sprite->setPosition(360.4f, 700.2f);
    sprite->setScale(14.0f);
    sprite->setRotation(12.0f);
    engine::FillMeter::setEnabled(true);
    const auto drawn = [&](bool keeps, std::vector<unsigned char>& frame) {
        wash->setKeepsTransparentTexels(keeps);
        engine::FillMeter::reset();
        frames();
        frame = frame_;
        return engine::FillMeter::pixels();
    };
    std::vector<unsigned char> whole, trimmed, none;
    sprite->setVisible(false);
    const double background = drawn(false, none);
    sprite->setVisible(true);
    const double wholeFill = drawn(false, whole) - background;
    const double trimmedFill = drawn(true, trimmed) - background;
    engine::FillMeter::setEnabled(false);
    // The canvas is 32 x 32 texels, the part 9 x 8 of them: the box around it is far smaller.
    EXPECT_GT(wholeFill, 0.0);
    EXPECT_LT(trimmedFill, 0.35 * wholeFill) << "the transparent canvas is not filled";
    EXPECT_GT(trimmedFill, 0.0);
    ASSERT_EQ(whole.size(), trimmed.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) differing += std::abs(whole[i] - trimmed[i]) > kRounding ? 1 : 0;
    EXPECT_EQ(differing, 0u);
}

TEST_F(SpriteGl, ColorLayerAndGradientFill) {
    engine::ColorLayer* layer = engine::ColorLayer::create(Color4B(255, 0, 0, 255), 200, 100);
    ASSERT_NE(layer, nullptr);
    layer->setPosition(10, 10);
    scene()->addChild(layer);
    engine::ColorLayer* half = engine::ColorLayer::create(Color4B(0, 255, 0, 128), 100, 100);
    half->setPosition(300, 10);
    scene()->addChild(half);
    frames();
    EXPECT_TRUE(rgbNear(atGL(100, 50), 255, 0, 0));
    EXPECT_TRUE(rgbNear(atGL(215, 50), 0, 0, 0));
    EXPECT_TRUE(rgbNear(atGL(350, 50), 0, 128, 0));
    EXPECT_EQ(layer->anchorPoint(), Point(0, 0));
    engine::ColorLayer* full = engine::ColorLayer::create(Color4B(1, 2, 3, 4));
    EXPECT_EQ(full->contentSize(), engine::Size(720, 1280));
}

}  // namespace

namespace {

TEST_F(SpriteGl, TwoDAndThreeDProjectionsGiveTheSamePixelsForFlatContent) {
    std::vector<unsigned char> png = gltest::quadrantPNG(16, 16);
    Sprite* sprite = Sprite::create(engine::Texture::createFromEncoded(png.data(), png.size()));
    sprite->setScale(12);
    sprite->setRotation(30);
    sprite->setPosition(300, 700);
    scene()->addChild(sprite);
    frames();
    const std::vector<unsigned char> flat = frame_;
    engine::Director::shared().setProjection(engine::Director::Projection::ThreeD);
    frames();
    engine::Director::shared().setProjection(engine::Director::Projection::TwoD);
    int differing = 0;
    for (size_t i = 0; i < flat.size(); ++i) differing += std::abs(flat[i] - frame_[i]) > 8 ? 1 : 0;
    EXPECT_LT(differing, 200);  // at most a few edge pixels
    EXPECT_TRUE(rgbNear(atGL(300, 700), flat[static_cast<size_t>(((1279 - 700) * 720 + 300) * 4)],
                        flat[static_cast<size_t>(((1279 - 700) * 720 + 300) * 4 + 1)],
                        flat[static_cast<size_t>(((1279 - 700) * 720 + 300) * 4 + 2)]));
}

}  // namespace

#include "engine/render/GradientLayer.h"

namespace {

TEST_F(SpriteGl, GradientRunsFromStartAtTheTopToEndAtTheBottom) {
    engine::GradientLayer* gradient =
        engine::GradientLayer::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255));
    ASSERT_NE(gradient, nullptr);
    gradient->setContentSize(engine::Size(720, 1280));
    scene()->addChild(gradient);
    frames();
    EXPECT_TRUE(rgbNear(atGL(360, 1279), 255, 0, 0, 4));
    EXPECT_TRUE(rgbNear(atGL(360, 640), 128, 0, 128, 4));
    EXPECT_TRUE(rgbNear(atGL(360, 0), 0, 0, 255, 4));
    // Sideways, and multiplied into what is below with (DST_COLOR, ONE_MINUS_SRC_ALPHA).
    gradient->setVector(engine::Point(1, 0));
    gradient->setStartColor(Color3B(255, 255, 255));
    gradient->setEndColor(Color3B(0, 0, 0));
    gradient->setBlend(Blend(Blend::kDstColor, Blend::kOneMinusSrcAlpha));
    engine::ColorLayer* under = engine::ColorLayer::create(Color4B(200, 100, 50, 255));
    scene()->addChild(under, -1);
    frames();
    EXPECT_TRUE(rgbNear(atGL(0, 640), 200, 100, 50, 4));
    EXPECT_TRUE(rgbNear(atGL(360, 640), 100, 50, 25, 4));
    EXPECT_TRUE(rgbNear(atGL(719, 640), 0, 0, 0, 4));
}

// A texture of one colour is drawn as that colour, and an opaque one without blending: both
// must give the pixels of the sampled, blended draw, within the rasteriser's rounding. Each texture has a twin whose last
// column differs, which keeps the twin on the sampled, blended path; the frames are compared
// away from that column.
TEST_F(SpriteGl, OneColourAndOpaqueTexturesDrawTheSamePixelsAsTheSampledBlendedDraw) {
    constexpr int w = 12, h = 10;
    const auto texture = [&](bool noise, unsigned char alpha, bool twin) {
        std::vector<unsigned char> pixels(static_cast<size_t>(w * h * 4));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                unsigned char* p = &pixels[static_cast<size_t>((y * w + x) * 4)];
                p[0] = static_cast<unsigned char>(noise ? (x * 37 + y * 11) % 256 : 60);
                p[1] = static_cast<unsigned char>(noise ? (x * 5 + y * 53) % 256 : 120);
                p[2] = 200;
                p[3] = twin && x == w - 1 ? static_cast<unsigned char>(alpha - 1) : alpha;
            }
        }
        auto image = engine::Image::createWithPixels(pixels.data(), w, h, true);
        return engine::RefPtr<engine::Texture>(engine::Texture::create(image.get()));
    };
    struct Case {
        const char* name;
        bool noise;
        unsigned char alpha;
        Color3B tint;
        std::uint8_t opacity;
        Blend blend;
        bool fewerBlended;  // the fast draw blends fewer pixels than its twin
    };
    const Case cases[] = {
        {"one translucent colour", false, 150, Color3B(255, 255, 255), 255, Blend::premultiplied(), false},
        {"one colour, tinted and faded", false, 150, Color3B(200, 100, 50), 128, Blend::premultiplied(), false},
        {"one opaque colour", false, 255, Color3B(255, 255, 255), 255, Blend::premultiplied(), true},
        {"opaque texels, premultiplied", true, 255, Color3B(255, 255, 255), 255, Blend::premultiplied(), true},
        {"opaque texels, tinted, straight alpha", true, 255, Color3B(90, 200, 255), 255, Blend::normal(), true},
        {"opaque texels, faded", true, 255, Color3B(255, 255, 255), 100, Blend::premultiplied(), false},
    };
    scene()->addChild(engine::GradientLayer::create(Color4B(30, 60, 90, 255), Color4B(200, 150, 100, 200)));
    Sprite* sprite = Sprite::create(texture(false, 255, false).get());
    ASSERT_NE(sprite, nullptr);
    scene()->addChild(sprite);
    sprite->setPosition(341.3f, 655.6f);
    sprite->setScale(23.7f);
    sprite->setRotation(7.0f);
    engine::FillMeter::setEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> drawn[2];
        double blended[2] = {0, 0};
        for (int twin = 0; twin < 2; ++twin) {
            engine::RefPtr<engine::Texture> made = texture(c.noise, c.alpha, twin == 1);
            EXPECT_EQ(made->isUniform(), !c.noise && twin == 0);
            EXPECT_EQ(made->isOpaque(), c.alpha == 255 && twin == 0);
            sprite->setTexture(made.get());
            sprite->setBlend(c.blend);
            sprite->setColor(c.tint);
            sprite->setOpacity(c.opacity);
            engine::FillMeter::reset();
            frames();
            blended[twin] = engine::FillMeter::blendedPixels();
            drawn[twin] = frame_;
        }
        if (c.fewerBlended) {
            EXPECT_LT(blended[0], blended[1] - 40000.0);
        } else {
            EXPECT_EQ(blended[0], blended[1]);
        }
        // The twin's last column lands right of x = 420 under this scale and turn.
        std::size_t differing = 0;
        int firstX = 720;
        for (int y = 0; y < 1280; ++y) {
            for (int x = 0; x < 720; ++x) {
                const std::size_t i = static_cast<std::size_t>((y * 720 + x) * 4);
                for (int k = 0; k < 4; ++k) {
                    if (std::abs(drawn[0][i + k] - drawn[1][i + k]) <= kRounding) continue;
                    firstX = std::min(firstX, x);
                    if (x < 420) ++differing;
                }
            }
        }
        EXPECT_EQ(differing, 0u) << firstX;
        EXPECT_NE(at(300, 640).r, at(20, 640).r) << "the sprite is inside the compared part";
    }
    engine::FillMeter::setEnabled(false);
}

// A white sprite draws with the texture-only program, the pixels it would have drawn with the
// texture x colour one; anything tinted or faded, alone or in a batch, keeps the colour.
TEST_F(SpriteGl, WhiteDrawsUseTheTextureOnlyProgramWithTheSamePixels) {
    constexpr int w = 16, h = 16;
    std::vector<unsigned char> pixels(static_cast<size_t>(w * h * 4));
    for (int i = 0; i < w * h; ++i) {
        pixels[static_cast<size_t>(i * 4)] = static_cast<unsigned char>(i * 37 % 256);
        pixels[static_cast<size_t>(i * 4 + 1)] = static_cast<unsigned char>(i * 11 % 256);
        pixels[static_cast<size_t>(i * 4 + 2)] = 180;
        pixels[static_cast<size_t>(i * 4 + 3)] = static_cast<unsigned char>(i % 3 == 0 ? 255 : 60 + i % 190);
    }
    auto image = engine::Image::createWithPixels(pixels.data(), w, h, true);
    engine::RefPtr<engine::Texture> texture(engine::Texture::create(image.get()));
    ASSERT_TRUE(texture);
    engine::ShaderProgram* textureOnly = engine::ProgramCache::shared().find(engine::ProgramCache::kPositionTexture);
    engine::ShaderProgram* withColour = engine::ProgramCache::shared().find(engine::ProgramCache::kPositionTextureColor);
    ASSERT_TRUE(textureOnly && withColour);
    struct Case {
        const char* name;
        bool batched;
        Color3B tint;  // of the last sprite
        std::uint8_t opacity;
        Blend blend;
        bool standsIn;
    };
    const Case cases[] = {
        {"white, premultiplied", false, Color3B(255, 255, 255), 255, Blend::premultiplied(), true},
        {"white, straight alpha", false, Color3B(255, 255, 255), 255, Blend::normal(), true},
        {"white, additive", false, Color3B(255, 255, 255), 255, Blend::additive(), true},
        {"tinted", false, Color3B(255, 200, 255), 255, Blend::premultiplied(), false},
        {"faded", false, Color3B(255, 255, 255), 254, Blend::premultiplied(), false},
        {"white batch", true, Color3B(255, 255, 255), 255, Blend::premultiplied(), true},
        {"batch with one tinted sprite", true, Color3B(100, 255, 255), 255, Blend::premultiplied(), false},
    };
    scene()->addChild(engine::GradientLayer::create(Color4B(30, 60, 90, 255), Color4B(200, 150, 100, 255)));
    frames();
    const std::vector<unsigned char> background = frame_;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* holder = c.batched ? static_cast<engine::Node*>(engine::SpriteBatch::create(texture.get(), 3))
                                         : engine::Node::create();
        ASSERT_NE(holder, nullptr);
        scene()->addChild(holder);
        std::vector<Sprite*> sprites;
        for (int i = 0; i < (c.batched ? 3 : 1); ++i) {
            Sprite* sprite = Sprite::create(texture.get());
            ASSERT_NE(sprite, nullptr);
            holder->addChild(sprite);
            sprite->setPosition(200.3f + 150.0f * static_cast<float>(i), 640.6f);
            sprite->setScale(9.3f);
            sprite->setRotation(11.0f);
            sprite->setBlend(c.blend);
            sprites.push_back(sprite);
        }
        sprites.back()->setColor(c.tint);
        sprites.back()->setOpacity(c.opacity);
        std::vector<unsigned char> drawn[2];
        for (int standIn = 0; standIn < 2; ++standIn) {
            engine::VertexDrawer::setWhiteStandIn(standIn == 1);
            frames();
            drawn[standIn] = frame_;
            const GLuint last = engine::GLState::currentProgram();
            EXPECT_EQ(last == textureOnly->id(), standIn == 1 && c.standsIn);
            EXPECT_EQ(last == withColour->id(), standIn == 0 || !c.standsIn);
        }
        engine::VertexDrawer::setWhiteStandIn(true);
        std::size_t differing = 0, changed = 0;
        for (std::size_t i = 0; i < drawn[0].size(); ++i) {
            if (std::abs(drawn[0][i] - drawn[1][i]) > kRounding) ++differing;
            if (std::abs(drawn[1][i] - background[i]) > kRounding) ++changed;
        }
        EXPECT_EQ(differing, 0u);
        EXPECT_GT(changed, 20000u) << "the sprites drew";
        holder->removeFromParentAndCleanup(true);
    }
}

// White sprites one after another draw with the texture-only program without going back to the
// colour program in between: the driver validates every program change again at the next draw,
// so a run of them makes no change after the first, whatever each sprite's texture.
TEST_F(SpriteGl, ARunOfWhiteSpritesStaysOnTheTextureOnlyProgram) {
    constexpr int kSprites = 12, kSide = 8;
    std::vector<engine::RefPtr<engine::Texture>> textures;
    for (int i = 0; i < kSprites; ++i) {
        // Texels of several colours: a one-colour texture draws as a flat rectangle instead.
        std::vector<unsigned char> pixels(kSide * kSide * 4);
        for (std::size_t t = 0; t < pixels.size(); ++t) pixels[t] = static_cast<unsigned char>(t % 4 == 3 ? 255 : t * 7 + i);
        auto image = engine::Image::createWithPixels(pixels.data(), kSide, kSide, true);
        textures.emplace_back(engine::Texture::create(image.get()));
        ASSERT_TRUE(textures.back());
        Sprite* sprite = Sprite::create(textures.back().get());
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(40.0f + 50.0f * static_cast<float>(i), 300.0f + 30.0f * static_cast<float>(i % 3));
        sprite->setScale(3.0f);
        scene()->addChild(sprite);
    }
    frames();
    engine::GLState::resetProgramChanges();
    frames();
    EXPECT_LE(engine::GLState::programChanges(), 2u);
    const GLuint textureOnly = engine::ProgramCache::shared().find(engine::ProgramCache::kPositionTexture)->id();
    EXPECT_EQ(engine::GLState::currentProgram(), textureOnly);
}

// An additive sprite of one tinted, faded colour adds texel x colour x their alphas, as the
// blend (SRC_ALPHA, ONE) does. A smooth texture (a light's gradient) gets there through a copy
// weighted by its alpha, drawn with the texture-only program; first drawn under a small scissor
// box, the copy is still whole. One whose colour and alpha jump together between texels (a hard
// ring) would come out otherwise between them, magnified, so it keeps its own draw.
TEST_F(SpriteGl, AFadedAdditiveSpriteAddsWhatTheAdditiveBlendAdds) {
    constexpr int w = 32, h = 24;
    const auto pixelsOf = [&](bool smooth) {
        std::vector<unsigned char> pixels(static_cast<size_t>(w * h * 4));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                unsigned char* p = &pixels[static_cast<size_t>((y * w + x) * 4)];
                const bool on = (x / 2 + y / 2) % 2 == 0;
                p[0] = static_cast<unsigned char>(smooth ? 120 + x * 4 : 255);
                p[1] = static_cast<unsigned char>(smooth ? y * 8 : 200);
                p[2] = 230;
                p[3] = static_cast<unsigned char>(smooth ? 40 + x * 5 + y * 2 : on ? 255 : 0);
            }
        }
        return pixels;
    };
    constexpr int bg[3] = {40, 20, 60};
    scene()->addChild(engine::ColorLayer::create(Color4B(bg[0], bg[1], bg[2], 255)));
    const GLuint textureOnly = engine::ProgramCache::shared().find(engine::ProgramCache::kPositionTexture)->id();
    for (bool smooth : {true, false}) {
        SCOPED_TRACE(smooth ? "smooth" : "hard");
        const std::vector<unsigned char> pixels = pixelsOf(smooth);
        auto image = engine::Image::createWithPixels(pixels.data(), w, h, true);
        engine::RefPtr<engine::Texture> texture(engine::Texture::create(image.get()));
        ASSERT_TRUE(texture);
        engine::ScissorNode* clip = engine::ScissorNode::create();
        scene()->addChild(clip);
        clip->setWindowBox(100, 100, 4, 4);
        Sprite* sprite = Sprite::create(texture.get());
        ASSERT_NE(sprite, nullptr);
        clip->addChild(sprite);
        sprite->setAnchorPoint(Point(0, 0));
        sprite->setPosition(100, 100);  // texel for pixel: the sum is checked texel by texel
        sprite->setBlend(Blend::additive());
        sprite->setColor(Color3B(255, 180, 90));
        sprite->setOpacity(140);
        frames();
        sprite->retain();
        sprite->removeFromParentAndCleanup(false);
        scene()->addChild(sprite);
        sprite->release();
        frames();
        EXPECT_EQ(engine::GLState::currentProgram() == textureOnly, smooth);
        // Premultiplied texel t, vertex colour c = (tint x opacity, opacity): bg + (t.rgb x c.rgb) x (t.a x c.a).
        const int tint[3] = {255, 180, 90}, opacity = 140;
        int worst = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const unsigned char* t = &pixels[static_cast<size_t>((y * w + x) * 4)];
                const double a = t[3] / 255.0, ca = opacity / 255.0;
                const gltest::Rgba got = atGL(100 + x, 100 + h - 1 - y);
                const int drawn[3] = {got.r, got.g, got.b};
                for (int k = 0; k < 3; ++k) {
                    const double premultiplied = t[k] * a, colour = tint[k] / 255.0 * ca;
                    const double expected = std::min(255.0, bg[k] + premultiplied * colour * a * ca);
                    worst = std::max(worst, static_cast<int>(std::lround(std::fabs(drawn[k] - expected))));
                }
            }
        }
        EXPECT_LE(worst, 2);
        sprite->removeFromParentAndCleanup(true);
        clip->removeFromParentAndCleanup(true);
    }
}

// The meter counts the window pixels inside the viewport and the scissor box.
TEST_F(SpriteGl, FillMeterCountsCoveredWindowPixels) {
    struct Case {
        const char* name;
        Point position;
        float rotation;
        bool scissor;
        double pixels;
    };
    // A 200 x 100 opaque-free quad; the window is 720 x 1280.
    const Case cases[] = {
        {"inside", Point(360, 640), 0.0f, false, 20000.0},
        {"half out on the left", Point(0, 640), 0.0f, false, 10000.0},
        {"turned a quarter", Point(360, 640), 90.0f, false, 20000.0},
        {"turned, corner out below", Point(360, 0), 45.0f, false, 10000.0},
        {"cut by a scissor box of 50 x 1280", Point(360, 640), 0.0f, true, 5000.0},
        {"outside", Point(1000, 640), 0.0f, false, 0.0},
    };
    Sprite* sprite = Sprite::create(solid(255, 0, 0, 128, 2));
    ASSERT_NE(sprite, nullptr);
    sprite->setScaleX(100.0f);
    sprite->setScaleY(50.0f);
    scene()->addChild(sprite);
    engine::FillMeter::setEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite->setPosition(c.position);
        sprite->setRotation(c.rotation);
        if (c.scissor) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(335, 0, 50, 1280);
        }
        engine::FillMeter::reset();
        frames();
        glDisable(GL_SCISSOR_TEST);
        EXPECT_NEAR(engine::FillMeter::pixels(), c.pixels, 2.0);
        EXPECT_NEAR(engine::FillMeter::blendedPixels(), c.pixels, 2.0);
    }
    engine::FillMeter::setEnabled(false);
    engine::FillMeter::reset();
    frames();
    EXPECT_EQ(engine::FillMeter::pixels(), 0.0) << "off, nothing is counted";
}

TEST_F(SpriteGl, SolidRowsDrawUnblendedAndChangeNoPixel) {
    // Ground below a ragged edge: rows 0-5 clear, half-clear and solid by turns, 6-19 solid.
    constexpr int w = kGroundWidth;
    engine::Texture* texture = raggedGround(6);
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->opaqueRows(), engine::Rect(0, 6, w, 14));
    scene()->addChild(engine::GradientLayer::create(Color4B(30, 60, 90, 255), Color4B(200, 150, 100, 255)));
    Sprite* sprite = Sprite::create(texture);
    scene()->addChild(sprite);
    // The same drawing through a program of the same sources that the sprite does not know as
    // the standard one: drawn whole and blended.
    engine::RefPtr<engine::ShaderProgram> same(engine::ShaderProgram::createLinked(
        engine::ProgramCache::standardVertexSource(), engine::ProgramCache::positionTextureColorFragmentSource()));
    ASSERT_TRUE(same);
    struct Case {
        const char* name;
        float scaleX, scaleY;
        bool flipY;
    };
    const Case cases[] = {
        {"magnified", 17.3f, 13.7f, false},
        {"mirrored", -21.1f, 9.4f, false},
        {"upside down", 21.1f, 9.4f, true},
        {"mirrored and upside down", -21.1f, 9.4f, true},
    };
    engine::FillMeter::setEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite->setScaleX(c.scaleX);
        sprite->setScaleY(c.scaleY);
        sprite->setFlipY(c.flipY);
        sprite->setPosition(361.37f, 640.6f);
        sprite->setProgram(same.get());
        engine::FillMeter::reset();
        frames();
        const double wholeBlended = engine::FillMeter::blendedPixels();
        const std::vector<unsigned char> whole = frame_;
        sprite->setProgram(nullptr);
        engine::FillMeter::reset();
        frames();
        // The solid rows, less a texel at their edge, are no longer blended.
        EXPECT_LT(engine::FillMeter::blendedPixels(), wholeBlended - 12.0 * std::fabs(c.scaleY * c.scaleX) * w * 0.9);
        ASSERT_EQ(frame_.size(), whole.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < whole.size(); ++i) differing += std::abs(whole[i] - frame_[i]) > kRounding ? 1 : 0;
        EXPECT_EQ(differing, 0u);
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    }
    engine::FillMeter::setEnabled(false);
}

TEST_F(SpriteGl, ACutDrawFillsItsBoxesInOneCallWithTheScissoredPixels) {
    // Rows 8 down solid: the solid band draws apart, unblended.
    engine::Texture* texture = raggedGround(8);
    ASSERT_NE(texture, nullptr);
    engine::ScissorNode* clip = engine::ScissorNode::create();
    ASSERT_NE(clip, nullptr);
    scene()->addChild(clip);
    Sprite* sprite = Sprite::create(texture);
    ASSERT_NE(sprite, nullptr);
    clip->addChild(sprite);
    // Boxes apart from one another, some reaching past the quad or the owner's scissor box.
    const std::vector<std::array<int, 4>> boxes = {
        {0, 300, 150, 700}, {170, 250, 96, 333}, {300, 700, 500, 90}, {420, 180, 64, 500}, {600, 1000, 40, 40}};
    struct Case {
        const char* name;
        float scaleX, scaleY, rotation;
        std::uint8_t opacity;
        int clip[4];
        unsigned calls;  // the quad's draws: one, or two with its solid band apart
    };
    const Case cases[] = {
        {"see-through", 21.1f, 31.3f, 0.0f, 254, {0, 0, 720, 1280}, 1},
        {"turned a right angle", 41.3f, 24.7f, 90.0f, 254, {0, 0, 720, 1280}, 1},
        {"with its solid band", 21.1f, 31.3f, 0.0f, 255, {0, 0, 720, 1280}, 2},
        {"mirrored with its solid band", -21.1f, 31.3f, 0.0f, 255, {0, 0, 720, 1280}, 2},
        {"under a smaller scissor box", 21.1f, 31.3f, 0.0f, 255, {100, 200, 400, 700}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite->setScaleX(c.scaleX);
        sprite->setScaleY(c.scaleY);
        sprite->setRotation(c.rotation);
        sprite->setPosition(361.37f, 640.6f);
        sprite->setOpacity(c.opacity);
        sprite->setVisible(false);
        clip->setWindowBox(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
        frames();
        // What a scissor box for each box leaves of the whole draw, pasted together.
        std::vector<unsigned char> expected = frame_;
        sprite->setVisible(true);
        for (const std::array<int, 4>& b : boxes) {
            int box[4] = {b[0], b[1], b[2], b[3]};
            if (!engine::WindowBox::intersect(box, c.clip)) continue;
            clip->setWindowBox(box[0], box[1], box[2], box[3]);
            frames();
            ASSERT_EQ(frame_.size(), expected.size());
            for (int y = 1279 - (box[1] + box[3] - 1); y <= 1279 - box[1]; ++y) {
                const std::size_t from = static_cast<std::size_t>((y * 720 + box[0]) * 4);
                std::copy_n(frame_.begin() + static_cast<std::ptrdiff_t>(from), box[2] * 4,
                            expected.begin() + static_cast<std::ptrdiff_t>(from));
            }
        }
        clip->setWindowBox(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
        sprite->setPiecesForNextDraw(&boxes);
        engine::GLState::resetDrawCalls();
        frames();
        EXPECT_EQ(engine::GLState::drawCalls(), c.calls);
        ASSERT_EQ(frame_.size(), expected.size());
        // The rasteriser takes a tile on its 8-bit path only when every draw in it qualifies, so
        // boxes drawn in separate frames round a unit or so apart from those drawn in one.
        std::size_t differing = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) differing += std::abs(expected[i] - frame_[i]) > kRounding + 1 ? 1 : 0;
        EXPECT_EQ(differing, 0u);
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST) == GL_FALSE);
    }
}

TEST_F(SpriteGl, AnOpaqueUprightSpriteKnowsTheWindowPixelsItReplaces) {
    Sprite* sprite = Sprite::create(solid(0, 200, 0, 255, 8));
    ASSERT_NE(sprite, nullptr);
    sprite->setScaleX(90.0f);  // 720 x 80, from y 100 to 180
    sprite->setScaleY(10.0f);
    sprite->setAnchorPoint(Point(0, 0));
    sprite->setPosition(Point(0, 100));
    scene()->addChild(sprite);
    frames();
    const engine::Mat4 modelView = engine::Mat4::fromAffine(sprite->nodeToWorldTransform());
    int box[4] = {0, 0, 0, 0};
    ASSERT_TRUE(sprite->opaqueWindowBox(modelView, box));
    EXPECT_EQ(box[0], 0);
    EXPECT_EQ(box[1], 100);
    EXPECT_EQ(box[2], 720);
    EXPECT_EQ(box[3], 80);
    EXPECT_TRUE(rgbNear(atGL(360, box[1]), 0, 200, 0));
    EXPECT_TRUE(rgbNear(atGL(360, box[1] + box[3] - 1), 0, 200, 0));

    sprite->setOpacity(254);
    EXPECT_FALSE(sprite->opaqueWindowBox(modelView, box)) << "blended, it lets the frame below show";
    sprite->setOpacity(255);
    sprite->setRotation(30.0f);
    EXPECT_FALSE(sprite->opaqueWindowBox(engine::Mat4::fromAffine(sprite->nodeToWorldTransform()), box))
        << "turned, it is no box on the window";
    sprite->setRotation(0.0f);
    sprite->setVisible(false);
    EXPECT_FALSE(sprite->opaqueWindowBox(modelView, box));
    sprite->setVisible(true);
    Sprite* seeThrough = Sprite::create(solid(0, 200, 0, 128, 8));
    seeThrough->setScale(10.0f);
    scene()->addChild(seeThrough);
    EXPECT_FALSE(seeThrough->opaqueWindowBox(engine::Mat4::fromAffine(seeThrough->nodeToWorldTransform()), box));
}

// What a finger meets on a sprite: its art's set texels, not its clear margin, and nothing of a
// sprite faded out.
TEST_F(SpriteGl, PaintsOnlyWhereItsArtIsSet) {
    constexpr int w = engine::Texture::kOpaqueSlab * 4, h = 16;
    std::vector<unsigned char> pixels(static_cast<size_t>(w * h * 4), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w / 2; ++x) pixels[static_cast<size_t>((y * w + x) * 4 + 3)] = 255;
    }
    engine::Texture* texture = engine::Texture::create(pixels.data(), engine::PixelFormat::RGBA8888, w, h);
    ASSERT_NE(texture, nullptr);
    Sprite* sprite = Sprite::create(texture);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->paintsAt(Point(4, 8))) << "on the set half";
    EXPECT_FALSE(sprite->paintsAt(Point(w - 4, 8))) << "on the clear half";
    EXPECT_FALSE(sprite->paintsAt(Point(-4, 8))) << "off the quad";
    sprite->setOpacity(0);
    EXPECT_FALSE(sprite->paintsAt(Point(4, 8))) << "faded out";
}

}  // namespace
