#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/render/ColorLayer.h"
#include "engine/render/GLState.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/VertexDrawer.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

using engine::GLState;
using engine::VertexDrawer;

engine::Sprite* square(float x, float y, float degrees) {
    std::vector<unsigned char> texels(4 * 4 * 4);
    for (std::size_t i = 0; i < texels.size(); i += 4) {
        texels[i] = static_cast<unsigned char>(40 + i);
        texels[i + 1] = 200;
        texels[i + 2] = 90;
        texels[i + 3] = 255;
    }
    engine::RefPtr<engine::Texture> texture(
        engine::Texture::create(texels.data(), engine::PixelFormat::RGBA8888, 4, 4));
    engine::Sprite* sprite = engine::Sprite::create(texture.get());
    sprite->setScale(40.0f);
    sprite->setPosition(engine::Point(x, y));
    sprite->setRotation(degrees);
    return sprite;
}

class VertexDrawerGl : public gltest::SceneFixture {
protected:
    void SetUp() override {
        gltest::SceneFixture::SetUp();
        tiled_ = GLState::tiledSoftwareRasteriser();
    }
    void TearDown() override {
        GLState::setTiledSoftwareRasteriser(tiled_);
        gltest::SceneFixture::TearDown();
    }
    bool tiled_ = false;
    // Submission splits one frame of the scene makes on the tiled software rasteriser or not.
    unsigned splitsOfAFrame(bool tiled) {
        GLState::setTiledSoftwareRasteriser(tiled);
        frames(1);  // settles what the frame before left
        const unsigned before = VertexDrawer::submissionSplits();
        frames(1);
        return VertexDrawer::submissionSplits() - before;
    }
};

// Rectangles and turned sprites take turns: each turn submits what came before, on the
// rasteriser whose rectangle path a turned sprite's tiles would lose, and only there; the frame
// looks the same either way.
TEST_F(VertexDrawerGl, RectanglesAndTurnedSpritesAreSubmittedApartOnATiledSoftwareRasteriser) {
    scene()->addChild(engine::ColorLayer::create(engine::Color4B(30, 60, 90, 255)));
    scene()->addChild(square(200, 300, 30));
    scene()->addChild(square(400, 300, 60));  // turned after turned: no split between them
    scene()->addChild(square(360, 800, 0));
    scene()->addChild(square(500, 900, 90));  // a right angle keeps a rectangle
    EXPECT_EQ(splitsOfAFrame(true), 2u);
    const std::vector<unsigned char> split = frame_;
    EXPECT_EQ(splitsOfAFrame(false), 0u);
    int worst = 0;
    for (std::size_t i = 0; i < split.size(); ++i) worst = std::max(worst, std::abs(split[i] - frame_[i]));
    EXPECT_LE(worst, 3) << "the rasteriser's two paths round apart by a few units at most";
}

// Binding another framebuffer submits the drawing: a turned sprite drawn into a render
// texture and rectangles drawn after it into the frame need no split of their own.
TEST_F(VertexDrawerGl, ADrawIntoAnotherFramebufferStartsAFreshSubmission) {
    engine::RefPtr<engine::RenderTexture> target(
        engine::RenderTexture::create(128, 128, engine::PixelFormat::RGBA8888, 0));
    ASSERT_TRUE(target);
    GLState::setTiledSoftwareRasteriser(true);
    frames(1);
    const unsigned before = VertexDrawer::submissionSplits();
    target->begin(engine::Color4F(0, 0, 0, 0));
    square(64, 64, 30)->visit(engine::Mat4::identity());
    target->end();
    scene()->addChild(square(360, 640, 0));
    frames(1);
    EXPECT_EQ(VertexDrawer::submissionSplits(), before);
}

}  // namespace
