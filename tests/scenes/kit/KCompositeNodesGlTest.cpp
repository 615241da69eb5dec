/*
 * Draws small coloured scenes with the scene kit's nodes and reads pixels back, next to direct
 * checks of the sizes, vertices and counters the nodes report. A drawing test builds a node,
 * attaches it to scene(), runs frames(n) and then samples with atGL, so the exact number of frames
 * is part of what is asserted. Sample points are chosen a few units inside or outside an expected
 * edge, which turns a geometry error into a wrong colour. The director, texture cache, fill meter
 * and graphics kit are shared between tests, so changes to them are undone in the test body or in
 * TearDown.
 */
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/FillMeter.h"
#include "engine/render/GLState.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/TextureCache.h"
#include "scenes/kit/K3DUtil.h"
#include "scenes/kit/KFeatherSprite.h"
#include "scenes/kit/KFlatNode.h"
#include "scenes/kit/KGraphicsKit.h"
#include "scenes/kit/KInstancingNode.h"
#include "scenes/kit/KParticleManager.h"
#include "scenes/kit/KSpriteNode.h"
#include "scenes/kit/ParticleSystem.h"
#include "scenes/kit/ScrollBehaviour.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

using engine::Color4B;
using engine::Point;
using engine::Size;

// Shifts the layer by half its side so that its centre lies on the parent's origin: side 100 gives
// position (-50, -50) and covers -50 to 50 both ways. A later setPosition replaces this shift, and
// the layer then starts at its lower left corner.
engine::ColorLayer* square(const Color4B& color, float side) {
    engine::ColorLayer* layer = engine::ColorLayer::create(color, side, side);
    layer->setPosition(Point(-side / 2, -side / 2));
    return layer;
}

class KFlatNodeGl : public gltest::SceneFixture {};

// The box is symmetric about the node's origin, not tight around the child. The child spans x from
// -300 to 100, so the farthest reach is 300 and the width is 2 * 300 + 4 = 604. In y it reaches
// 10, which gives 2 * 10 + 4 = 24.
TEST_F(KFlatNodeGl, TheCapturedBoxCoversTheChildrenAroundTheOrigin) {
    KFlatNode* flat = KFlatNode::create();
    ASSERT_NE(flat, nullptr);
    engine::Node* child = engine::Node::create();
    child->setContentSize(Size(400, 10));
    child->setPosition(Point(-300, 0));
    flat->addChild(child);
    scene()->addChild(flat);
    flat->calcSize();
    EXPECT_FLOAT_EQ(flat->getCapturedSize().width, 604.0f);
    EXPECT_FLOAT_EQ(flat->getCapturedSize().height, 24.0f);
    EXPECT_FLOAT_EQ(flat->getTextureSize().width, 604.0f);
}

// The captured size keeps the true extent, 2 * 1000 + 4 = 2004, while the texture stops at 1024.
// The two sizes must stay separate, since the content is scaled down into the texture and has to
// be shown at its full size again.
TEST_F(KFlatNodeGl, AWideChildIsDrawnIntoAClampedTexture) {
    KFlatNode* flat = KFlatNode::create();
    flat->addChild(square(Color4B(255, 0, 0, 255), 2000));
    scene()->addChild(flat);
    flat->flatten();
    ASSERT_NE(flat->getRenderTexture(), nullptr);
    EXPECT_FLOAT_EQ(flat->getTextureSize().width, 1024.0f);
    EXPECT_EQ(flat->getRenderTexture()->pixelWidth(), 1024);
    EXPECT_FLOAT_EQ(flat->getCapturedSize().width, 2004.0f);
}

// The texture is a snapshot: changes to the children stay invisible until invalidate() is called.
// The redraw count tells a cached frame from a rebuilt one, which the pixels alone could not do.
TEST_F(KFlatNodeGl, ShowsTheTextureUntilInvalidated) {
    KFlatNode* flat = KFlatNode::create();
    flat->setPosition(Point(360, 640));
    engine::ColorLayer* layer = square(Color4B(255, 0, 0, 255), 100);
    flat->addChild(layer);
    scene()->addChild(flat);
    frames(1);  // the first draw is a normal one
    EXPECT_EQ(flat->getRenderTexture(), nullptr);
    EXPECT_TRUE(gltest::near(atGL(360, 640), {255, 0, 0, 255}));
    // The second frame builds the texture. The square covers 310 to 410 in x, so the samples at
    // +45 lie inside it and the one at +60 lies outside; together they show that the texture
    // appears at the same place and size as the children did.
    frames(1);
    ASSERT_NE(flat->getRenderTexture(), nullptr);
    EXPECT_EQ(flat->getRedrawCount(), 1);
    EXPECT_TRUE(gltest::near(atGL(360, 640), {255, 0, 0, 255}));
    EXPECT_TRUE(gltest::near(atGL(360 + 45, 640 - 45), {255, 0, 0, 255}));
    EXPECT_TRUE(gltest::near(atGL(360 + 60, 640), {0, 0, 0, 255}));

    // Recolouring the child does not mark the flat node as changed, so two more frames still show
    // red and the count stays at 1.
    layer->setColor(engine::Color3B(0, 255, 0));
    frames(2);
    EXPECT_EQ(flat->getRedrawCount(), 1);
    EXPECT_TRUE(gltest::near(atGL(360, 640), {255, 0, 0, 255}));

    // One frame after invalidate() is enough for the new colour, without another normal draw
    // first. The two frames that follow prove that the request is used up and does not cause a
    // redraw per frame.
    flat->invalidate();
    frames(1);
    EXPECT_EQ(flat->getRedrawCount(), 2);
    EXPECT_TRUE(gltest::near(atGL(360, 640), {0, 255, 0, 255}));
    frames(2);
    EXPECT_EQ(flat->getRedrawCount(), 2);
}

// Building is spread out so that one frame does not pay for both textures. Both nodes are ready on
// frame 2, but the first one takes that frame and the second has to wait for frame 3.
TEST_F(KFlatNodeGl, TwoNodesBuildTheirTexturesOnDifferentFrames) {
    KFlatNode* first = KFlatNode::create();
    KFlatNode* second = KFlatNode::create();
    first->addChild(square(Color4B(255, 0, 0, 255), 20));
    second->addChild(square(Color4B(0, 0, 255, 255), 20));
    scene()->addChild(first);
    scene()->addChild(second);
    frames(2);
    EXPECT_NE(first->getRenderTexture(), nullptr);
    EXPECT_EQ(second->getRenderTexture(), nullptr);
    frames(1);
    EXPECT_NE(second->getRenderTexture(), nullptr);
}

// After a context loss the node goes back to drawing its children directly, so the picture stays
// correct while no texture exists. The red sample is repeated in each phase for that reason.
TEST_F(KFlatNodeGl, ALostTextureDrawsTheChildrenForSixteenFramesBeforeANewOne) {
    KFlatNode* flat = KFlatNode::create();
    flat->setPosition(Point(360, 640));
    flat->addChild(square(Color4B(255, 0, 0, 255), 40));
    scene()->addChild(flat);
    frames(2);
    ASSERT_NE(flat->getRenderTexture(), nullptr);
    ASSERT_TRUE(gltest::view()->recreateContext());
    // The new context has none of the old GL objects or state, so cached state is dropped first,
    // then programs and textures are reloaded and the director's defaults are set again. The flat
    // node's render texture is not restored by these calls, which the assertion after them
    // confirms.
    engine::GLState::invalidate();
    engine::ProgramCache::shared().reloadDefaults();
    engine::TextureCache::shared().reloadAll();
    engine::Director::shared().restoreGLDefaults();
    ASSERT_FALSE(flat->getRenderTexture()->isValid());
    // This frame notices the invalid texture and releases it. The visit count reads -15
    // afterwards, so the wait is already running.
    frames(1);
    EXPECT_EQ(flat->getRenderTexture(), nullptr);
    EXPECT_EQ(flat->getVisitCount(), -15);
    EXPECT_TRUE(gltest::near(atGL(360, 640), {255, 0, 0, 255}));
    // Sixteen more frames still draw the children, and the frame after them builds the texture,
    // the eighteenth since the loss. Changing the count here by one would miss the boundary.
    frames(16);
    EXPECT_EQ(flat->getRenderTexture(), nullptr);
    EXPECT_TRUE(gltest::near(atGL(360, 640), {255, 0, 0, 255}));
    frames(1);
    ASSERT_NE(flat->getRenderTexture(), nullptr);
    EXPECT_TRUE(flat->getRenderTexture()->isValid());
    EXPECT_TRUE(gltest::near(atGL(360, 640), {255, 0, 0, 255}));
}

// The last two arguments are pixels and are divided by the content scale: 64 / 2 = 32. A zero
// means no separate texture size for that axis, so the height stays at the captured 100.
TEST_F(KFlatNodeGl, AnExactSizeSetsTheTextureInPixels) {
    engine::Director::shared().setContentScaleFactor(2.0f);
    KFlatNode* flat = KFlatNode::create();
    flat->setExactSize(200, 100, 64, 0);
    // Put back before the checks, because the director is shared with other tests. The expected 32
    // still holds, so the conversion happens inside setExactSize and not when the size is read.
    engine::Director::shared().setContentScaleFactor(1.0f);
    EXPECT_FLOAT_EQ(flat->getCapturedSize().width, 200.0f);
    EXPECT_FLOAT_EQ(flat->getTextureSize().width, 32.0f);
    EXPECT_FLOAT_EQ(flat->getTextureSize().height, 100.0f);
    flat->addChild(square(Color4B(0, 0, 255, 255), 1000));
    // Without the exact size, the 1000 wide child would give a captured width of 1004 here.
    flat->calcSize();  // an exact size is kept
    EXPECT_FLOAT_EQ(flat->getCapturedSize().width, 200.0f);
}

class KFeatherSpriteGl : public gltest::SceneFixture {
protected:
    // The cache outlives a single test, so it is emptied here before the base fixture takes down
    // its own part.
    void TearDown() override {
        engine::TextureCache::shared().removeAll();
        gltest::SceneFixture::TearDown();
    }
    // Returns null when the sprite cannot be created, so callers assert on it before use. The 100
    // by 100 image is centred on (360, 640).
    KFeatherSprite* redSquare() {
        KFeatherSprite* sprite = KFeatherSprite::create(folder_.write("red.png", gltest::solidPNG(100, 100, 255, 0, 0, 255)));
        if (sprite) sprite->setPosition(Point(360, 640));
        return sprite;
    }
    gltest::TempFolder folder_;
};

// The grid step is 100 / 4 = 25. Vertex 0 is the top left corner, where y is 100 but v is 0,
// because y runs up and v runs down the image. Vertex 3 is one step in on both axes, (25, 75) with
// v 0.25, and vertex 12 is the bottom right corner.
TEST_F(KFeatherSpriteGl, TheStripSpansTheImageOnAFourByFourGrid) {
    KFeatherSprite* sprite = redSquare();
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->getVertexCount(), 28);
    const engine::Vertex* first = sprite->getVertex(0);
    EXPECT_FLOAT_EQ(first->x, 0.0f);
    EXPECT_FLOAT_EQ(first->y, 100.0f);
    EXPECT_FLOAT_EQ(first->u, 0.0f);
    EXPECT_FLOAT_EQ(first->v, 0.0f);
    const engine::Vertex* fourth = sprite->getVertex(3);
    EXPECT_FLOAT_EQ(fourth->x, 25.0f);
    EXPECT_FLOAT_EQ(fourth->y, 75.0f);
    EXPECT_FLOAT_EQ(fourth->v, 0.25f);
    const engine::Vertex* thirteenth = sprite->getVertex(12);
    EXPECT_FLOAT_EQ(thirteenth->x, 100.0f);
    EXPECT_FLOAT_EQ(thirteenth->y, 0.0f);
    // Valid indices are 0 to 27; one past the end gives null instead of a pointer beyond the
    // strip.
    EXPECT_EQ(sprite->getVertex(28), nullptr);
    for (int i = 0; i < 28; ++i) EXPECT_EQ(sprite->getVertex(i)->color.a, 255) << i;
}

TEST_F(KFeatherSpriteGl, ASoftBottomFadesOnlyTheBottomBand) {
    KFeatherSprite* sprite = redSquare();
    ASSERT_NE(sprite, nullptr);
    // The edges are passed as top, right, bottom, left, and false makes an edge soft.
    sprite->setEdges(true, true, false, true);
    // Strip positions (1-based) 13 to 19 along the bottom edge, the two corners included.
    for (int i : {12, 13, 14, 16, 18}) EXPECT_EQ(sprite->getVertex(i)->color.a, 0) << i;
    for (int i : {0, 1, 2, 4, 6, 7, 8, 10, 19, 20, 22}) EXPECT_EQ(sprite->getVertex(i)->color.a, 255) << i;
    // A blue backdrop much larger than the sprite makes transparency visible: where the strip
    // fades out, blue shows through instead of the black clear colour.
    scene()->addChild(square(Color4B(0, 0, 255, 255), 2000));
    scene()->addChild(sprite);
    frames(1);
    // Node space: the sprite spans 310..410 by 590..690.
    EXPECT_TRUE(gltest::near(atGL(360, 660), {255, 0, 0, 255}));
    EXPECT_TRUE(gltest::near(atGL(312, 688), {255, 0, 0, 255}));
    EXPECT_TRUE(gltest::near(atGL(408, 688), {255, 0, 0, 255}));
    EXPECT_TRUE(gltest::near(atGL(360, 590), {0, 0, 255, 255}, 12));
    EXPECT_TRUE(gltest::near(atGL(310, 590), {0, 0, 255, 255}, 12));
    EXPECT_TRUE(gltest::near(atGL(409, 590), {0, 0, 255, 255}, 12));
    // The soft band is one grid step high, from 590 to 615, so 603 is about halfway and red and
    // blue should each be near 127. The limit of 60 leaves room for interpolation and still rules
    // out a hard edge.
    const gltest::Rgba band = atGL(360, 603);
    EXPECT_GT(band.r, 60);
    EXPECT_GT(band.b, 60);
}

// Setting a rectangle rebuilds the strip and loses the soft edges, so a caller that wants them
// must call setEdges again afterwards. Vertex 12 moves to x = 50 with the smaller rectangle.
TEST_F(KFeatherSpriteGl, ANewRectangleMakesEveryEdgeSolidAgain) {
    KFeatherSprite* sprite = redSquare();
    ASSERT_NE(sprite, nullptr);
    sprite->setEdges(false, false, false, false);
    EXPECT_EQ(sprite->getVertex(0)->color.a, 0);
    sprite->setTextureRect(engine::Rect(0, 0, 50, 50));
    for (int i = 0; i < 28; ++i) EXPECT_EQ(sprite->getVertex(i)->color.a, 255) << i;
    EXPECT_FLOAT_EQ(sprite->getVertex(12)->x, 50.0f);
}

TEST_F(KFeatherSpriteGl, OpacityFadesTheWholeStripAndZeroDrawsNothing) {
    KFeatherSprite* sprite = redSquare();
    ASSERT_NE(sprite, nullptr);
    scene()->addChild(sprite);
    // Red at 128 over black leaves 128 in the red channel; the tolerance of 4 absorbs rounding.
    sprite->setOpacity(128);
    frames(1);
    EXPECT_TRUE(gltest::near(atGL(360, 640), {128, 0, 0, 255}, 4));
    sprite->setOpacity(0);
    frames(1);
    EXPECT_TRUE(gltest::near(atGL(360, 640), {0, 0, 0, 255}));
    EXPECT_EQ(KFeatherSprite::create(folder_.path() + "/none.png"), nullptr);
}

// The solid rectangle leaves out one 25 unit grid step along each soft edge. With left and top
// soft it starts at (25, 0) and measures 75 by 75. At opacity 254 no part is opaque any more, so
// no rectangle is reported and the strip must be blended.
TEST_F(KFeatherSpriteGl, ItsSolidPartIsKnownAndASolidOpaqueStripDrawsWithoutBlending) {
    KFeatherSprite* sprite = redSquare();
    ASSERT_NE(sprite, nullptr);
    scene()->addChild(sprite);
    struct Case {
        const char* name;
        bool top, right, bottom, left;
        std::uint8_t opacity;
        engine::Rect solid;  // none when empty
        bool blended;
    };
    const Case cases[] = {
        {"solid on every side", true, true, true, true, 255, engine::Rect(0, 0, 100, 100), false},
        {"a soft bottom", true, true, false, true, 255, engine::Rect(0, 25, 100, 75), true},
        {"soft left and top", false, true, true, false, 255, engine::Rect(25, 0, 75, 75), true},
        {"faded", true, true, true, true, 254, engine::Rect(), true},
    };
    // One sprite serves all cases, so both the edges and the opacity are set each time and nothing
    // carries over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite->setEdges(c.top, c.right, c.bottom, c.left);
        sprite->setOpacity(c.opacity);
        engine::Rect solid;
        const bool known = sprite->solidRect(solid);
        EXPECT_EQ(known, c.solid.size.width > 0.0f);
        if (known) {
            EXPECT_FLOAT_EQ(solid.origin.x, c.solid.origin.x);
            EXPECT_FLOAT_EQ(solid.origin.y, c.solid.origin.y);
            EXPECT_FLOAT_EQ(solid.size.width, c.solid.size.width);
            EXPECT_FLOAT_EQ(solid.size.height, c.solid.size.height);
        }
        engine::FillMeter::setEnabled(true);
        // Reset right before the frame so the meter holds this case alone. The strip covers 100 *
        // 100 = 10000 pixels, and the limit of 9000 proves that it was really drawn before the
        // blended count is judged.
        engine::FillMeter::reset();
        frames(1);
        engine::FillMeter::setEnabled(false);
        EXPECT_GT(engine::FillMeter::pixels(), 9000.0);
        EXPECT_EQ(engine::FillMeter::blendedPixels() > 0.0, c.blended);
        EXPECT_TRUE(gltest::near(atGL(360, 640), {c.opacity, 0, 0, 255}, 2));
    }
}

class KSpriteNodeGl : public gltest::SceneFixture {};

// The plain node among the children has no colour or opacity of its own and must not disturb the
// passing on of values to its sibling.
TEST_F(KSpriteNodeGl, PassesOpacityAndColourToItsChildren) {
    KSpriteNode* node = KSpriteNode::create();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getOpacity(), 255);
    engine::ColorLayer* layer = square(Color4B(255, 255, 255, 255), 10);
    engine::Node* plain = engine::Node::create();
    node->addChild(layer);
    node->addChild(plain);
    node->setOpacity(100);
    EXPECT_EQ(layer->opacity(), 100);
    node->setColor(engine::Color3B(10, 20, 30));
    EXPECT_EQ(layer->color().g, 20);
    // An unchanged value is not passed on again.
    layer->setOpacity(7);
    // The node already has opacity 100, so the call stops early and the child keeps the 7 it was
    // given directly. A child changed on its own is therefore not brought back in line until the
    // parent's value really changes.
    node->setOpacity(100);
    EXPECT_EQ(layer->opacity(), 7);
}

class KInstancingNodeGl : public gltest::SceneFixture {};

// An instance is borrowed: its real parent stays the owner, and owned->parent() is still the scene
// after the add. A node without a parent is refused, as is null, and indices outside the list give
// null.
TEST_F(KInstancingNodeGl, RefusesNodesWithoutAParent) {
    KInstancingNode* instancing = KInstancingNode::create();
    ASSERT_NE(instancing, nullptr);
    instancing->addChild(engine::Node::create());
    instancing->addChild(nullptr);
    EXPECT_EQ(instancing->getInstanceCount(), 0u);
    EXPECT_EQ(instancing->getFirstChild(), nullptr);
    engine::Node* owned = engine::Node::create();
    scene()->addChild(owned);
    instancing->addChild(owned);
    EXPECT_EQ(instancing->getFirstChild(), owned);
    EXPECT_EQ(instancing->getChild(1), nullptr);
    EXPECT_EQ(instancing->getChild(-1), nullptr);
    EXPECT_EQ(owned->parent(), scene());
}

// The layer covers -10 to 10 around its parent's origin, so under the instancing node at (100,
// 200) it fills 90 to 110 by 190 to 210. The sample at x = 130 is outside that. Hiding the holder
// rules out the normal draw as the source of the green pixel.
TEST_F(KInstancingNodeGl, DrawsEachInstanceAgainUnderItsOwnTransform) {
    engine::Node* holder = engine::Node::create();
    holder->setVisible(false);  // the owner does not show it; only the instance does
    scene()->addChild(holder);
    engine::ColorLayer* layer = square(Color4B(0, 255, 0, 255), 20);
    holder->addChild(layer);
    KInstancingNode* instancing = KInstancingNode::create();
    instancing->setPosition(Point(100, 200));
    instancing->addChild(layer);
    scene()->addChild(instancing);
    frames(1);
    EXPECT_TRUE(gltest::near(atGL(100, 200), {0, 255, 0, 255}));
    EXPECT_TRUE(gltest::near(atGL(130, 200), {0, 0, 0, 255}));
    EXPECT_GT(instancing->drawOrder(), 0);
}

class K3DUtilGl : public gltest::SceneFixture {};

TEST_F(K3DUtilGl, ASixtyDegreePerspectiveShowsFlatContentInPlace) {
    scene()->addChild(square(Color4B(255, 0, 0, 255), 40));
    // Replaces the centring from square(), so the layer covers 100 to 140 on both axes. The
    // samples at 120 and 95 sit inside and just outside it, which would show a shift or a change
    // of scale under the perspective.
    scene()->children().back()->setPosition(Point(100, 100));
    K3DUtil::updateProjection(60.0f);
    EXPECT_EQ(engine::Director::shared().projection(), engine::Director::Projection::Custom);
    frames(1);
    EXPECT_TRUE(gltest::near(atGL(120, 120), {255, 0, 0, 255}));
    EXPECT_TRUE(gltest::near(atGL(95, 120), {0, 0, 0, 255}));
    // The projection belongs to the shared director and would otherwise stay in force for later
    // tests.
    engine::Director::shared().setProjection(engine::Director::Projection::TwoD);
}

// The angle 0.5235988 is 30 degrees in radians, whose sine is the 0.5 in the eye position. Half of
// 89.4 is 44.7, so 42 to the side is still red and 47 is black. The height keeps its half of 50,
// so 48 above the centre stays red.
TEST_F(K3DUtilGl, ACameraTurnedAboutTheVerticalAxisNarrowsTheNode) {
    engine::ColorLayer* layer = engine::ColorLayer::create(Color4B(255, 0, 0, 255), 100, 100);
    layer->setAnchorPoint(Point(0.5f, 0.5f));
    layer->setPosition(Point(360, 640));
    scene()->addChild(layer);
    K3DUtil::apply3DTransform(layer, 1.0f, 0.0f, 0.0f);  // straight on: unchanged
    ASSERT_TRUE(layer->hasCameraMatrix());
    frames(1);
    EXPECT_TRUE(gltest::near(atGL(360 + 48, 640), {255, 0, 0, 255}));
    // Seen from (0.5, 0, 1): turned by atan(0.5), so 100 wide shows about 89.4 wide.
    K3DUtil::apply3DTransform(layer, 1.0f, 0.5235988f, 0.0f);
    frames(1);
    EXPECT_TRUE(gltest::near(atGL(360 + 42, 640 + 40), {255, 0, 0, 255}));
    EXPECT_TRUE(gltest::near(atGL(360 + 47, 640), {0, 0, 0, 255}));
    EXPECT_TRUE(gltest::near(atGL(360 - 47, 640), {0, 0, 0, 255}));
    EXPECT_TRUE(gltest::near(atGL(360, 640 + 48), {255, 0, 0, 255}));
    // A null node is ignored, and a zero as the second argument does not take the camera matrix
    // away from the layer.
    K3DUtil::apply3DTransform(nullptr, 1.0f, 0.0f, 0.0f);
    K3DUtil::apply3DTransform(layer, 0.0f, 0.3f, 0.3f);
    EXPECT_TRUE(layer->hasCameraMatrix());
}

class KGraphicsKitGl : public gltest::SceneFixture {
protected:
    // The kit's hooks are global, so they are removed here, where it happens even when an
    // assertion ends the test early.
    void TearDown() override {
        KGraphicsKit::uninstall();
        gltest::SceneFixture::TearDown();
    }
};

TEST_F(KGraphicsKitGl, LayoutWrappersAreSpriteNodesAndEffectsAreTheGamesParticles) {
    KGraphicsKit::install();
    engine::Node* wrapper = KGraphicsKit::makeWrapper();
    EXPECT_NE(dynamic_cast<KSpriteNode*>(wrapper), nullptr);
    gltest::TempFolder folder;
    folder.write("puff.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>totalParticles</key>"
                               "<integer>3</integer></dict></plist>");
    // The path is given without its extension, and the loader finds puff.plist. A missing file
    // gives null, not an empty effect.
    engine::ParticleEmitter* effect = KGraphicsKit::makeParticles(folder.path() + "/puff");
    EXPECT_NE(dynamic_cast<ParticleSystem*>(effect), nullptr);
    EXPECT_EQ(KGraphicsKit::makeParticles(folder.path() + "/none"), nullptr);
    KParticleManager::sharedManager()->purgeCache();
}

TEST(ScrollBehaviourTest, MovesANodeOneUnitRight) {
    // The node has no parent to keep it alive, so the RefPtr holds it for the length of the test.
    engine::RefPtr<engine::Node> node(engine::Node::create());
    node->setPosition(Point(5, 7));
    ScrollBehaviour::updateScroll(node.get());
    ScrollBehaviour::updateScroll(nullptr);
    EXPECT_FLOAT_EQ(node->positionX(), 6.0f);
    EXPECT_FLOAT_EQ(node->positionY(), 7.0f);
}

}  // namespace
