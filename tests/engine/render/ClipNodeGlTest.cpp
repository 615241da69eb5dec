/*
 * Checks clipping through a stencil by drawing red content under a clip node and reading pixels on
 * both sides of the expected edges. The cases cover plain and inverted clips, a clip inside
 * another, stencils cut by alpha, and a stencil made of a deep node tree. Content is larger than
 * the stencil, so a black pixel within its area means that it was clipped away.
 */
#include <gtest/gtest.h>

#include "engine/render/ClipNode.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Sprite.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

using engine::ClipNode;
using engine::Color4B;
using engine::Sprite;

class ClipNodeGl : public gltest::SceneFixture {
protected:
    // A 552 × 400 stencil from a 16 px white tile, centred on the clip node.
    Sprite* whiteTile(float width, float height) {
        // Scaling brings the 16 px tile to the wanted size, for example 552 / 16 = 34.5 across.
        // White lets a tint set later show unchanged.
        std::vector<unsigned char> png = gltest::solidPNG(16, 16, 255, 255, 255, 255);
        Sprite* tile = Sprite::create(engine::Texture::createFromEncoded(png.data(), png.size()));
        tile->setScaleX(width / 16.0f);
        tile->setScaleY(height / 16.0f);
        return tile;
    }
    bool red(const gltest::Rgba& c) { return c.r > 250 && c.g < 5 && c.b < 5; }
    bool black(const gltest::Rgba& c) { return c.r < 5 && c.g < 5 && c.b < 5; }
};

TEST_F(ClipNodeGl, ChildrenShowOnlyInsideTheStencil) {
    ClipNode* clip = ClipNode::create(whiteTile(552, 400));
    ASSERT_NE(clip, nullptr);
    clip->setPosition(360, 640);
    engine::ColorLayer* fill = engine::ColorLayer::create(Color4B(255, 0, 0, 255), 2000, 2000);
    // Seen from the clip node at (360, 640) the fill spans x -640 to 1360 and y -360 to 1640, so
    // the visible edges come from the stencil.
    fill->setPosition(-1000, -1000);
    clip->addChild(fill);
    scene()->addChild(clip);
    frames();
    // The stencil covers x 84..636, y 440..840.
    EXPECT_TRUE(red(atGL(360, 640)));
    // The probes sit 2 units inside two opposite corners and 2 units outside each side.
    EXPECT_TRUE(red(atGL(86, 442)));
    EXPECT_TRUE(red(atGL(634, 838)));
    EXPECT_TRUE(black(atGL(82, 640)));
    EXPECT_TRUE(black(atGL(638, 640)));
    EXPECT_TRUE(black(atGL(360, 438)));
    EXPECT_TRUE(black(atGL(360, 842)));
    // Nesting depth and stencil test must be back at rest after the frame, or they would affect
    // what is drawn next.
    EXPECT_EQ(ClipNode::depth(), 0);
    EXPECT_FALSE(engine::GLState::stencilTestEnabled());

    clip->setInverted(true);
    frames();
    EXPECT_TRUE(black(atGL(360, 640)));
    EXPECT_TRUE(red(atGL(40, 640)));
}

TEST_F(ClipNodeGl, NestedClipsIntersect) {
    ClipNode* outer = ClipNode::create(whiteTile(400, 400));
    outer->setPosition(360, 640);
    ClipNode* inner = ClipNode::create(whiteTile(400, 400));
    inner->setPosition(200, 200);  // overlaps the outer one's top-right quarter
    engine::ColorLayer* fill = engine::ColorLayer::create(Color4B(255, 0, 0, 255), 2000, 2000);
    fill->setPosition(-1000, -1000);
    inner->addChild(fill);
    outer->addChild(inner);
    scene()->addChild(outer);
    frames();
    // Outer: x 160..560, y 440..840. Inner: x 360..760, y 640..1040.
    EXPECT_TRUE(red(atGL(460, 740)));
    // This point is in the inner stencil only, the next in the outer only, and the last is above
    // the outer one's top at 840.
    EXPECT_TRUE(black(atGL(660, 740)));
    EXPECT_TRUE(black(atGL(260, 540)));
    EXPECT_TRUE(black(atGL(460, 900)));
}

TEST_F(ClipNodeGl, AlphaThresholdKeepsOnlyOpaqueStencilTexels) {
    // Left half transparent, right half opaque.
    std::vector<unsigned char> pixels(16 * 16 * 4, 255);
    for (int y = 0; y < 16; ++y) {
        // Only the alpha byte, the fourth of each pixel, is cleared.
        for (int x = 0; x < 8; ++x) pixels[static_cast<size_t>((y * 16 + x) * 4 + 3)] = 0;
    }
    auto image = engine::Image::createWithPixels(pixels.data(), 16, 16, true);
    Sprite* stencil = Sprite::create(engine::Texture::create(image.get()));
    stencil->setFiltering(engine::Texture::Filter::Nearest);
    // 16 × 20 = 320 units, so the stencil spans x 200 to 520 and turns opaque at 360. Nearest
    // filtering keeps that edge sharp.
    stencil->setScale(20);
    ClipNode* clip = ClipNode::create(stencil);
    clip->setPosition(360, 640);
    engine::ColorLayer* fill = engine::ColorLayer::create(Color4B(255, 0, 0, 255), 2000, 2000);
    fill->setPosition(-1000, -1000);
    clip->addChild(fill);
    scene()->addChild(clip);
    frames();
    EXPECT_TRUE(red(atGL(300, 640)));  // threshold 1: the whole quad counts
    clip->setAlphaThreshold(0.5f);
    frames();
    EXPECT_TRUE(black(atGL(300, 640)));
    EXPECT_TRUE(red(atGL(420, 640)));
    // Drawing with a threshold must leave the stencil with its usual program.
    EXPECT_EQ(stencil->program(), engine::ProgramCache::shared().find("ShaderPositionTextureColor"));
}

TEST_F(ClipNodeGl, ADeepStencilDoesNotDisturbTheChildrensTransform) {
    // A stencil 200 nodes deep grows the model-view stack well past anything before it.
    engine::Node* root = engine::Node::create();
    engine::Node* tip = root;
    for (int i = 0; i < 200; ++i) {
        engine::Node* next = engine::Node::create();
        tip->addChild(next);
        tip = next;
    }
    // The chain's nodes have no offset, so the tile is centred on the clip and covers 150 to 250.
    tip->addChild(whiteTile(100, 100));
    ClipNode* clip = ClipNode::create(root);
    clip->setPosition(200, 200);
    Sprite* child = whiteTile(400, 400);
    child->setColor(engine::Color3B(255, 0, 0));
    clip->addChild(child);
    scene()->addChild(clip);
    frames();
    EXPECT_TRUE(red(atGL(200, 200)));
    // The child reaches x 400, so black at 260 shows the stencil at work, while red at the centre
    // shows that the child was drawn in its place.
    EXPECT_TRUE(black(atGL(260, 200)));
}

}  // namespace
