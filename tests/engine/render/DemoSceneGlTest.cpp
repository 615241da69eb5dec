/*
 * Builds one 720 x 1280 scene from nodes that each use a different drawing path, lets it run so
 * the particles build up, then captures a single frame twice: as pixels in memory and as a PNG on
 * disk. The file is decoded again to check its size, while a few chosen pixels of the frame show
 * that the timer, the button and the clip drew where they should. Colours, positions and the
 * particle seed are fixed, so those pixels can be worked out from the numbers in the scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/particles/ParticleEmitter.h"
#include "engine/render/ClipNode.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/GradientLayer.h"
#include "engine/render/RadialProgress.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/TextureCache.h"
#include "engine/text/TTFLabel.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Point;

class DemoSceneGl : public gltest::SceneFixture {
protected:
    // The texture cache is shared by the whole process, so it is emptied here or this scene's
    // textures would stay in it for later tests. The base class comes last.
    void TearDown() override {
        engine::TextureCache::shared().removeAll();
        SceneFixture::TearDown();
    }
    // Encodes a 16 x 16 one-colour PNG and has the engine decode it, so the textures take the same
    // path as loaded images. The scales further down count on the 16: a scale of 10 gives 160 px.
    engine::Texture* solid(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
        std::vector<unsigned char> png = gltest::solidPNG(16, 16, r, g, b, a);
        return engine::Texture::createFromEncoded(png.data(), png.size());
    }
};

// Every kind of engine node in one scene, drawn headless and saved as a screenshot a person can
// look at: build/engine-demo.png.
TEST_F(DemoSceneGl, RendersEveryNodeKindAndSavesAScreenshot) {
    // Goes in first so that it lies behind the nodes added after it; the timer's unlit part is
    // later expected to show it.
    scene()->addChild(engine::GradientLayer::create(Color4B(20, 30, 80, 255), Color4B(90, 20, 60, 255)));

    engine::TTFLabel* title = engine::TTFLabel::create("Engine demo", "", 56);
    title->setPosition(360, 1200);
    scene()->addChild(title);
    // The escaped bytes are UTF-8 for characters outside ASCII, so the label has to cope with more
    // than plain Latin text. The wrap width of 640 leaves 40 px free on either side of the 720 px
    // frame.
    engine::TTFLabel* body = engine::TTFLabel::create(
        "Sprites in batches, a radial timer, a clipped layer, particles and a menu, drawn offscreen "
        "through OpenGL ES 2. \xC3\xA9\xC3\xA0\xC3\xBC \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
        "", 26, engine::Size(640, 0), engine::TextAlignH::Center);
    body->setPosition(360, 1080);
    body->setColor(Color3B(255, 230, 150));
    scene()->addChild(body);

    // A batch of rotating tiles in a ring.
    engine::SpriteBatch* batch = engine::SpriteBatch::create(solid(255, 255, 255, 255), 40);
    for (int i = 0; i < 24; ++i) {
        // Tiles take the batch's own texture, so all 24 share one and differ just in place, turn
        // and tint.
        engine::Sprite* tile = engine::Sprite::create(batch->texture());
        // An even share of a full circle in radians. Tile 6 gets a quarter turn and sits straight
        // above the centre, at (360, 960), while its rotation of 6 * 15 is the same 90 degrees.
        const float a = static_cast<float>(i) / 24.0f * 6.2831853f;
        tile->setPosition(360 + 200 * std::cos(a), 760 + 200 * std::sin(a));
        tile->setRotation(static_cast<float>(i) * 15.0f);
        tile->setScale(2.0f);
        // Both sums stay inside a byte for 24 tiles: the last one, i = 23, has red 120 + 115 = 235
        // and green 255 - 184 = 71. From i = 28 on the red would pass 255 and wrap in the cast.
        tile->setColor(Color3B(static_cast<unsigned char>(120 + i * 5), static_cast<unsigned char>(255 - i * 8), 200));
        batch->addChild(tile);
    }
    scene()->addChild(batch);

    // A radial timer at a third, in the ring's middle.
    engine::Sprite* disc = engine::Sprite::create(solid(80, 220, 120, 255));
    engine::RadialProgress* timer = engine::RadialProgress::create(disc);
    // Makes the 16 px disc 160 px wide, so it covers 280 to 440 across and 680 to 840 up. Both
    // pixels tested later lie within that square, and the ring of radius 200 stays clear of it.
    timer->setScale(10);
    timer->setPosition(360, 760);
    timer->setPercentage(33.3f);
    scene()->addChild(timer);

    // A clipped stripe layer.
    engine::Sprite* window = engine::Sprite::create(solid(255, 255, 255, 255));
    // 552 / 16 / 2 is 17.25, which makes the 16 px sprite 276 px wide; the next line makes it 200
    // px tall. Centred on the clip at x 360, it lets stripes show from 222 to 498.
    window->setScaleX(552.0f / 16.0f / 2.0f);
    window->setScaleY(200.0f / 16.0f);
    engine::ClipNode* clip = engine::ClipNode::create(window);
    clip->setPosition(360, 420);
    for (int i = 0; i < 12; ++i) {
        engine::ColorLayer* stripe = engine::ColorLayer::create(Color4B(240, 120, static_cast<unsigned char>(20 * i), 255), 30, 400);
        // Stripes start at -300 and go up to 250 in steps of 50, well past the window's half width
        // of 138 on both sides. Without that overhang there would be nothing for the clip to cut.
        stripe->setPosition(-300.0f + 50.0f * static_cast<float>(i), -200);
        stripe->setRotation(20);
        clip->addChild(stripe);
    }
    scene()->addChild(clip);

    // Particles after a fixed number of steps.
    engine::ParticleEmitter* sparks = engine::ParticleEmitter::createWithTotalParticles(60);
    sparks->setTexture(solid(255, 255, 255, 255));
    sparks->setEmissionRate(120);
    sparks->setLife(1.2f);
    sparks->setSpeed(160);
    sparks->setSpeedVar(40);
    sparks->setAngle(90);
    sparks->setAngleVar(35);
    sparks->setGravity(Point(0, -150));
    sparks->setStartSize(14);
    sparks->setEndSize(2);
    sparks->setStartColor(engine::Color4F(1, 0.9f, 0.3f, 1));
    sparks->setEndColor(engine::Color4F(1, 0.2f, 0.1f, 0));
    sparks->setBlend(engine::Blend::additive());
    sparks->setPosition(600, 200);
    // A fixed seed together with a fixed number of frames makes the spray repeatable.
    sparks->setRandomSeed(7);
    scene()->addChild(sparks);

    // A menu with an image button, half transparent.
    engine::Sprite* normal = engine::Sprite::create(solid(60, 140, 255, 255));
    normal->setScaleX(10);
    normal->setScaleY(4);
    engine::Node* holder = engine::Node::create();
    // The sprite is 16 px scaled by 10 and 4, that is 160 x 64, and the holder states this size
    // itself. With its anchor at (0, 0) the sprite fills the holder from the corner, and the
    // caption at (80, 32) falls in the middle.
    holder->setContentSize(engine::Size(160, 64));
    normal->setAnchorPoint(Point(0, 0));
    holder->addChild(normal);
    engine::ImageButton* button = engine::ImageButton::create(holder, nullptr, nullptr);
    button->setPosition(160, 200);
    engine::TTFLabel* caption = engine::TTFLabel::create("PLAY", "", 32);
    caption->setPosition(80, 32);
    button->addChild(caption);
    engine::Menu* menu = engine::Menu::create({button});
    scene()->addChild(menu);

    frames(40);
    const std::string path = std::string(SOLVANE_BINARY_DIR) + "/engine-demo.png";
    // Both captures run at the end of the same frame, so frame_ and the saved file show the same
    // picture.
    gltest::view()->setFrameEndHandler([this, path] {
        frame_ = gltest::view()->readPixels(0, 0, 720, 1280);
        gltest::view()->saveScreenshot(path);
    });
    frames();
    // The view is shared and outlives the test, while the handler holds this; left in place, it
    // would run on a destroyed fixture.
    gltest::view()->setFrameEndHandler(nullptr);

    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // 8 MiB is ample: the raw picture is 720 * 1280 * 4, about 3.7 million bytes. The resize then
    // cuts the buffer to the bytes really read, so the decoder sees no padding.
    std::vector<unsigned char> bytes(8 << 20);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    auto shot = engine::Image::decode(bytes.data(), bytes.size());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width(), 720);
    EXPECT_EQ(shot->height(), 1280);
    // The timer's lit third, and its dark rest showing the gradient.
    EXPECT_TRUE(gltest::near(atGL(400, 800), {80, 220, 120, 255}));
    // This point is 40 px left of and below the centre, the lit one 40 px right of and above it.
    // Both are inside the disc, so the sweep of about 120 degrees is what tells them apart.
    EXPECT_FALSE(gltest::near(atGL(320, 720), {80, 220, 120, 255}, 40));
    // The button's face.
    EXPECT_TRUE(gltest::near(atGL(90, 180), {60, 140, 255, 255}));
    // Stripes end at the clip's edge.
    int clipped = 0;
    // Scans the clip's middle row left of x 80, far outside the window's left edge at 222. The
    // tolerance of 250 passes nearly any colour, so red above 200 decides: a stripe has 240, the
    // gradient behind stays between 20 and 90.
    for (int x = 0; x < 80; ++x) clipped += gltest::near(atGL(x, 420), {240, 120, 0, 255}, 250) && atGL(x, 420).r > 200 ? 1 : 0;
    EXPECT_EQ(clipped, 0);
    EXPECT_GT(sparks->particleCount(), 20u);
}

}  // namespace
