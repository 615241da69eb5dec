#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/render/ColorLayer.h"
#include "engine/render/FillMeter.h"
#include "engine/render/GLState.h"
#include "engine/render/GradientLayer.h"
#include "engine/render/Image.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/TextureCache.h"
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
    engine::FillMeter::setEnabled(false);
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

}  // namespace
