/*
 * Draws red content under ScissorNodes and reads window pixels back to check that a subtree shows
 * inside its box and nowhere else. Boxes and probes share GL window coordinates, counted from the
 * bottom left, so a test sets a box, calls frames() to draw, then samples either side of an edge
 * with atGL(). The render texture test draws no frame and sets the GL scissor by hand instead.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "engine/render/ColorLayer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScissorNode.h"
#include "engine/render/Sprite.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

using engine::Color4B;
using engine::ScissorNode;

class ScissorNodeGl : public gltest::SceneFixture {
protected:
    // The few units of slack absorb rounding; a half-blended edge pixel passes neither check.
    static bool red(const gltest::Rgba& c) { return c.r > 250 && c.g < 5 && c.b < 5; }
    static bool black(const gltest::Rgba& c) { return c.r < 5 && c.g < 5 && c.b < 5; }
    // A window-size red fill under a scissor node.
    ScissorNode* redUnderScissor() {
        ScissorNode* node = ScissorNode::create();
        // The layer covers the whole 720 x 1280 window, so a black pixel means the scissor cut it.
        node->addChild(engine::ColorLayer::create(Color4B(255, 0, 0, 255), 720, 1280));
        scene()->addChild(node);
        return node;
    }
    // A sprite of a 64 px texture whose content is a red 16 px square in its middle.
    static engine::Sprite* marginedRedSquare() {
        std::vector<unsigned char> pixels(64 * 64 * 4, 0);
        for (int y = 24; y < 40; ++y) {
            for (int x = 24; x < 40; ++x) {
                unsigned char* p = &pixels[static_cast<std::size_t>((y * 64 + x) * 4)];
                p[0] = 255;
                p[3] = 255;
            }
        }
        return engine::Sprite::create(engine::Texture::create(pixels.data(), engine::PixelFormat::RGBA8888, 64, 64));
    }
};

TEST_F(ScissorNodeGl, WithoutABoxTheSubtreeDrawsWhole) {
    redUnderScissor();
    frames();
    EXPECT_TRUE(red(atGL(2, 2)));
    EXPECT_TRUE(red(atGL(717, 1277)));
}

TEST_F(ScissorNodeGl, ABoxKeepsTheSubtreeInsideItAndLeavesNoScissorBehind) {
    ScissorNode* node = redUnderScissor();
    // Rows 440 to 1139 are inside, as 440 + 700 = 1140 is the first row past the box.
    node->setWindowBox(0, 440, 720, 700);
    frames();
    EXPECT_TRUE(red(atGL(360, 440)));
    EXPECT_TRUE(red(atGL(360, 1139)));
    EXPECT_TRUE(black(atGL(360, 439)));
    EXPECT_TRUE(black(atGL(360, 1140)));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));

    node->clearWindowBox();
    frames();
    EXPECT_TRUE(red(atGL(360, 100)));
}

TEST_F(ScissorNodeGl, NestedBoxesIntersect) {
    ScissorNode* outer = ScissorNode::create();
    outer->setWindowBox(0, 0, 400, 1280);
    ScissorNode* inner = ScissorNode::create();
    // Columns 0-399 and 200-719 share 200-399. Column 500 lies in the inner box alone and turns
    // red if that box replaces the outer one instead of narrowing it.
    inner->setWindowBox(200, 0, 520, 1280);
    inner->addChild(engine::ColorLayer::create(Color4B(255, 0, 0, 255), 720, 1280));
    outer->addChild(inner);
    scene()->addChild(outer);
    frames();
    EXPECT_TRUE(red(atGL(300, 640)));
    EXPECT_TRUE(black(atGL(150, 640)));
    EXPECT_TRUE(black(atGL(500, 640)));
}

TEST_F(ScissorNodeGl, ASpriteWithTransparentMarginsStaysInsideTheBox) {
    // The sprite cuts its own fill to its content; under a box it must still keep to the box.
    ScissorNode* node = ScissorNode::create();
    node->setWindowBox(0, 0, 360, 1280);
    engine::Sprite* square = marginedRedSquare();
    square->setScale(10.0f);  // content 160 px wide, x 280..440
    square->setPosition(360, 640);
    node->addChild(square);
    scene()->addChild(node);
    frames();
    // Column 300 is in both box and content; 420 is in the content but past the box's last column,
    // 359.
    EXPECT_TRUE(red(atGL(300, 640)));
    EXPECT_TRUE(black(atGL(420, 640)));
    EXPECT_TRUE(black(atGL(360, 900)));
}

TEST_F(ScissorNodeGl, ARenderTextureInsideTheBoxIsClearedAndDrawnWhole) {
    ScissorNode* node = ScissorNode::create();
    node->setWindowBox(0, 0, 10, 10);
    scene()->addChild(node);
    engine::RenderTexture* texture = engine::RenderTexture::create(64, 64);
    ASSERT_NE(texture, nullptr);
    const bool wasOn = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glEnable(GL_SCISSOR_TEST);
    // glClear touches only scissored pixels, so with this box still in force begin() would clear a
    // single texel and leave (60, 60) unset.
    glScissor(0, 0, 1, 1);
    texture->begin(engine::Color4F(1, 0, 0, 1));
    texture->end();
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST)) << "the window's scissor comes back after the texture";
    if (!wasOn) glDisable(GL_SCISSOR_TEST);
    const engine::Color4B corner = texture->readPixel(60, 60);
    EXPECT_EQ(corner.r, 255) << "the clear reached past the window's scissor box";
}

}  // namespace
