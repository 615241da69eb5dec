/*
 * Draws into textures through RenderTexture and reads the result back, either from the texture
 * itself or from a frame that shows it. A drawing runs from begin to end, with nodes visited in
 * between, and end gives the view its framebuffer and viewport back. Points inside a target count
 * from its bottom left. The clip tests also follow the depth-stencil buffer, which is attached
 * when a clip first needs it and detached again for the next drawing.
 */
#include <gtest/gtest.h>

#include "engine/render/ClipNode.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

using engine::Color4B;
using engine::Color4F;
using engine::RenderTexture;

class RenderTextureGl : public gltest::SceneFixture {
protected:
    engine::Sprite* greenTile() {
        std::vector<unsigned char> png = gltest::solidPNG(8, 8, 0, 255, 0, 255);
        return engine::Sprite::create(engine::Texture::createFromEncoded(png.data(), png.size()));
    }
};

TEST_F(RenderTextureGl, ClearIsReadBackWithReadPixel) {
    RenderTexture* rt = RenderTexture::create(64, 32);
    ASSERT_NE(rt, nullptr);
    EXPECT_TRUE(rt->isValid());
    EXPECT_EQ(rt->pixelWidth(), 64);
    rt->begin(Color4F(1, 0, 0, 1));
    rt->end();
    // The clear happens in begin, so a drawing with nothing in it still fills the target.
    EXPECT_EQ(rt->readPixel(10, 10), Color4B(255, 0, 0, 255));
    EXPECT_EQ(rt->readPixel(63, 31), Color4B(255, 0, 0, 255));
    EXPECT_EQ(rt->readPixel(64, 0), Color4B(0, 0, 0, 0));  // outside
    EXPECT_GE(RenderTexture::readBufferSize(), 64u * 32u * 4u);
    // Clearing also works outside begin and end. Half alpha, 0.5 × 255 = 127.5, reads back as 128.
    rt->clear(Color4F(0, 0, 1, 0.5f));
    EXPECT_EQ(rt->readPixel(5, 5), Color4B(0, 0, 255, 128));
    RenderTexture::purgeReadBuffer();
    EXPECT_EQ(RenderTexture::readBufferSize(), 0u);
    // The read buffer is made again on demand, and letting it go does not touch the target's
    // pixels.
    EXPECT_EQ(rt->readPixel(5, 5), Color4B(0, 0, 255, 128));
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
}

TEST_F(RenderTextureGl, NodesVisitedBetweenBeginAndEndLandAtTheirPoints) {
    RenderTexture* rt = RenderTexture::create(64, 32);
    engine::Sprite* tile = greenTile();
    // Scaled to 16 × 16 about its centre, the tile covers x 8 to 24 and y 16 to 32; the probes
    // below take one point inside it, one under it and one to its right.
    tile->setPosition(16, 24);  // upper half of the texture
    tile->setScale(2);
    GLint viewport[4];
    rt->begin(Color4F(0, 0, 0, 0));
    tile->visit();
    rt->end();
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 720);  // restored
    EXPECT_EQ(rt->readPixel(16, 24), Color4B(0, 255, 0, 255));
    EXPECT_EQ(rt->readPixel(16, 8), Color4B(0, 0, 0, 0));
    EXPECT_EQ(rt->readPixel(40, 24), Color4B(0, 0, 0, 0));

    // Shown centred on the node, the right way up.
    rt->setPosition(360, 640);
    scene()->addChild(rt);
    frames();
    // The 64 × 32 target centred on (360, 640) has its bottom left at (328, 624), so its point
    // (16, 24) is at (344, 648) in the frame and (16, 8) at (344, 632).
    EXPECT_TRUE(gltest::near(atGL(344, 648), {0, 255, 0, 255}));
    EXPECT_TRUE(gltest::near(atGL(344, 632), {0, 0, 0, 255}));
}

// A rect read at once is the pixels readPixel gives one by one, rows from the top down.
TEST_F(RenderTextureGl, ARectReadBackIsItsPixelsTopRowFirst) {
    RenderTexture* rt = RenderTexture::create(64, 32);
    engine::Sprite* tile = greenTile();
    tile->setPosition(16, 24);
    tile->setScale(2);
    rt->begin(Color4F(0.2f, 0, 0, 1));
    tile->visit();
    rt->end();
    const int x = 5, y = 14, w = 20, h = 15;
    const std::vector<unsigned char> rect = rt->readPixels(engine::Rect(x, y, w, h));
    ASSERT_EQ(rect.size(), static_cast<std::size_t>(w * h * 4));
    int green = 0;
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            // Row 0 of the rect is its top one, y + h - 1 = 28, while readPixel counts y from the
            // bottom.
            const Color4B c = rt->readPixel(x + col, y + h - 1 - row);
            const unsigned char* p = &rect[static_cast<std::size_t>((row * w + col) * 4)];
            ASSERT_EQ(Color4B(p[0], p[1], p[2], p[3]), c) << "at column " << col << ", row " << row;
            green += c.g == 255;
        }
    }
    // The rect has to hold both tile and background, or a flipped or shifted read could pass. Here
    // 16 columns by 13 rows are green, 208 of 300 pixels.
    EXPECT_GT(green, 0);
    EXPECT_LT(green, w * h);
    // 60 + 8 is past the width of 64; such a rect gives nothing at all, not the part that fits.
    EXPECT_TRUE(rt->readPixels(engine::Rect(60, 0, 8, 4)).empty());  // past the right edge
}

TEST_F(RenderTextureGl, DepthStencilTargetsClipToo) {
    RenderTexture* rt = RenderTexture::create(64, 64, engine::PixelFormat::RGBA8888, RenderTexture::kDepth24Stencil8);
    ASSERT_NE(rt, nullptr);
    engine::ClipNode* clip = engine::ClipNode::create(greenTile());  // an 8 × 8 stencil at the clip's origin
    clip->setPosition(32, 32);
    engine::Sprite* big = greenTile();
    // At 64 × 64 it fills the target, so green outside the 8 × 8 stencil would mean that the clip
    // failed.
    big->setScale(8);
    clip->addChild(big);
    // The depth-stencil asked for waits for a clip to draw into the target.
    rt->begin(Color4F(0, 0, 0, 0), 1.0f, 0);
    EXPECT_FALSE(rt->hasDepthStencil());
    EXPECT_EQ(RenderTexture::current(), rt);
    clip->visit();
    EXPECT_TRUE(rt->hasDepthStencil());
    rt->end();
    EXPECT_EQ(RenderTexture::current(), nullptr);
    EXPECT_EQ(rt->readPixel(32, 32), Color4B(0, 255, 0, 255));
    // The next drawing starts without it again.
    rt->begin();
    EXPECT_FALSE(rt->hasDepthStencil());
    rt->end();
    EXPECT_EQ(rt->readPixel(32, 40), Color4B(0, 0, 0, 0));
    EXPECT_EQ(rt->readPixel(20, 32), Color4B(0, 0, 0, 0));
}

// The depth-stencil buffer is kept from one drawing to the next, detached in between, and each
// drawing's clips start from a clear stencil: the first drawing's stencil lets nothing through
// in the second.
TEST_F(RenderTextureGl, TheDepthStencilIsKeptBetweenDrawingsAndStartsClearEachTime) {
    engine::RefPtr<RenderTexture> rt(
        RenderTexture::create(64, 64, engine::PixelFormat::RGBA8888, RenderTexture::kDepth24Stencil8));
    ASSERT_TRUE(rt);
    const auto clipAt = [this](float x, float y) {
        engine::ClipNode* clip = engine::ClipNode::create(greenTile());  // an 8 x 8 stencil at the clip's origin
        clip->setPosition(x, y);
        engine::Sprite* big = greenTile();
        // At 128 × 128 the tile covers the whole target from either position used below, so the
        // stencil alone decides which pixels turn green.
        big->setScale(16);
        clip->addChild(big);
        return clip;
    };
    // Asks about the framebuffer bound at the moment, so it tells about the target only between
    // begin and end. The name starts at 0 and stays 0 if nothing is attached.
    const auto attachedName = [] {
        GLint name = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
        return name;
    };
    rt->begin(Color4F(0, 0, 0, 0));
    clipAt(32, 32)->visit();
    const GLint first = attachedName();
    EXPECT_NE(first, 0);
    rt->end();
    rt->begin(Color4F(0, 0, 0, 0));
    EXPECT_EQ(attachedName(), 0) << "a drawing starts without it";
    // A buffer let go would free its name for the next one made.
    GLuint other = 0;
    glGenRenderbuffers(1, &other);
    EXPECT_NE(static_cast<GLint>(other), first);
    glDeleteRenderbuffers(1, &other);
    clipAt(12, 12)->visit();
    EXPECT_EQ(attachedName(), first) << "the same buffer again";
    rt->end();
    EXPECT_EQ(rt->readPixel(12, 12), Color4B(0, 255, 0, 255));
    EXPECT_EQ(rt->readPixel(32, 32), Color4B(0, 0, 0, 0)) << "the first clip's stencil is gone";
}

TEST_F(RenderTextureGl, RgbTargetsAndScaledSizes) {
    engine::Director::shared().setContentScaleFactor(2.0f);
    RenderTexture* rt = RenderTexture::create(16, 8, engine::PixelFormat::RGB565);
    // The target takes its pixel size when it is created: 16 × 8 points at scale 2 are 32 × 16
    // pixels, and they stay so after the scale is put back.
    engine::Director::shared().setContentScaleFactor(1.0f);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->pixelWidth(), 32);
    EXPECT_EQ(rt->pixelHeight(), 16);
    EXPECT_EQ(rt->texture()->format(), engine::PixelFormat::RGB565);
    rt->begin(Color4F(1, 1, 0, 1));
    rt->end();
    const Color4B c = rt->readPixel(3, 3);
    // Full and empty channels survive five and six bits exactly, so no tolerance is needed. RGB565
    // stores no alpha, so that is not compared.
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 255);
    EXPECT_EQ(c.b, 0);
}

}  // namespace

#include "engine/render/SpriteBatch.h"

namespace {

TEST_F(RenderTextureGl, ABatchVisitedIntoATargetAtATemporaryScale) {
    std::vector<unsigned char> png = gltest::solidPNG(8, 8, 0, 255, 0, 255);
    engine::Texture* texture = engine::Texture::createFromEncoded(png.data(), png.size());
    engine::SpriteBatch* batch = engine::SpriteBatch::create(texture, 4);
    for (int i = 0; i < 4; ++i) {
        engine::Sprite* tile = engine::Sprite::create(texture);
        // Centres at 20, 60, 100 and 140, which become 10, 30, 50 and 70 at half size.
        tile->setPosition(20.0f + 40.0f * static_cast<float>(i), 20);
        tile->setScale(4);  // 32 × 32
        batch->addChild(tile);
    }
    batch->children()[1]->setVisible(false);
    scene()->addChild(batch);
    RenderTexture* rt = RenderTexture::create(128, 64);
    // Half size for the capture, then back.
    batch->setScale(0.5f);
    rt->begin(Color4F(0, 0, 0, 0));
    batch->visit();
    rt->end();
    batch->setScale(1.0f);
    EXPECT_EQ(rt->readPixel(10, 10), Color4B(0, 255, 0, 255));
    EXPECT_EQ(rt->readPixel(30, 10), Color4B(0, 0, 0, 0));  // the hidden tile
    EXPECT_EQ(rt->readPixel(50, 10), Color4B(0, 255, 0, 255));
    // The half-size row ends at 78, but at full size the third tile, from 84 to 116, would cover
    // this point.
    EXPECT_EQ(rt->readPixel(90, 10), Color4B(0, 0, 0, 0));  // past the half-size row
    frames();
    // The fourth tile at its full-size place: the capture's scale has not stuck to the batch.
    EXPECT_TRUE(gltest::near(atGL(140, 20), {0, 255, 0, 255}));
}

}  // namespace
