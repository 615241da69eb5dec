#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "engine/base/Create.h"
#include "engine/core/Layer.h"
#include "engine/render/CoverCuller.h"
#include "engine/render/FillMeter.h"
#include "engine/render/ScissorNode.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

using engine::CoverCuller;
using engine::Point;
using engine::Sprite;

// A layer that culls its registered sprites as its visit begins, as a location does.
class CullingLayer : public engine::Layer {
public:
    static CullingLayer* create() {
        return engine::create(new (std::nothrow) CullingLayer, [](CullingLayer* layer) { return layer->init(); });
    }
    void visit(const engine::Mat4& parentModelView) override {
        culler.apply(*this, transform(parentModelView));
        engine::Layer::visit(parentModelView);
    }
    CoverCuller culler;
};

// Every texel a different colour, so a sample taken from the wrong place shows.
engine::Texture* patterned(int w, int h, int firstOpaqueRow, unsigned char seed) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w * h * 4), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &pixels[static_cast<std::size_t>((y * w + x) * 4)];
            // Above the opaque rows: a ragged edge of clear, half-clear and solid texels.
            const unsigned char a = y >= firstOpaqueRow ? 255 : static_cast<unsigned char>((x * 37 + y * 11) % 3 * 127);
            p[0] = static_cast<unsigned char>((x * 29 + seed) % 256 * a / 255);
            p[1] = static_cast<unsigned char>((y * 23 + seed * 3) % 256 * a / 255);
            p[2] = static_cast<unsigned char>((x * y + seed) % 256 * a / 255);
            p[3] = a;
        }
    }
    return engine::Texture::create(pixels.data(), engine::PixelFormat::RGBA8888, w, h);
}

engine::Texture* solid(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    const std::vector<unsigned char> png = gltest::solidPNG(8, 8, r, g, b, a);
    return engine::Texture::createFromEncoded(png.data(), png.size());
}

// A sprite of the texture scaled by (sx, sy) about its centre at (x, y).
Sprite* placed(engine::Texture* texture, float sx, float sy, float x, float y) {
    Sprite* sprite = Sprite::create(texture);
    if (!sprite) return nullptr;
    sprite->setScaleX(sx);
    sprite->setScaleY(sy);
    sprite->setPosition(x, y);
    return sprite;
}

class CoverCullerGl : public gltest::SceneFixture {
protected:
    void TearDown() override {
        CoverCuller::setEnabled(true);
        engine::FillMeter::setEnabled(false);
        engine::TextureCache::shared().removeAll();
        SceneFixture::TearDown();
    }
    // How many bytes of two frames of one size lie more than `units` apart.
    static std::size_t bytesApart(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int units) {
        std::size_t apart = 0;
        for (std::size_t i = 0; i < a.size(); ++i) apart += std::abs(a[i] - b[i]) > units ? 1 : 0;
        return apart;
    }
    // The frame and its fill, with the culler on or off.
    double draw(bool culling, std::vector<unsigned char>& pixels) {
        CoverCuller::setEnabled(culling);
        engine::FillMeter::setEnabled(true);
        engine::FillMeter::reset();
        frames();
        pixels = frame_;
        return engine::FillMeter::pixels();
    }
};

TEST_F(CoverCullerGl, LayersBehindSolidRowsLeaveThemOutAndDrawTheSamePixels) {
    struct Case {
        const char* name;
        float gap;             // between the two hill tiles, in window pixels
        std::uint8_t opacity;  // of the hills
        bool flipped;          // the hills upside down: their solid rows at the top
        bool clipped;          // the hills under a scissor node of their own
        double saved;  // at least, in pixels; none when zero
    };
    // The solid rows, about 12 x 17.3 high less a texel at their edge, hide the sky's end, and
    // the right way up the cloud's lower part too; through a gap between the tiles the sky's end
    // shows, and is drawn there.
    const double skyEnd = 720.0 * 150.0, cloudEnd = 320.0 * 100.0;
    const Case cases[] = {
        {"solid rows across the window", 0.0f, 255, false, false, skyEnd + cloudEnd},
        {"upside down, over the top", 0.0f, 255, true, false, skyEnd},
        {"a gap between the tiles", 30.0f, 255, false, false, skyEnd * 0.9 + cloudEnd},
        {"the hills see-through", 0.0f, 254, false, false, 0.0},
        {"the hills clipped on their own", 0.0f, 255, false, true, 0.0},
    };
    double savedAcross = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CullingLayer* layer = CullingLayer::create();
        scene()->addChild(layer);
        engine::Node* hillsParent = layer;
        if (c.clipped) {
            engine::ScissorNode* clip = engine::ScissorNode::create();
            clip->setWindowBox(0, 0, 720, 1280);
            layer->addChild(clip);
            hillsParent = clip;
        }
        // Back to front: an opaque sky, a see-through cloud, two hill tiles (the second mirrored,
        // as a strip's are), a see-through bird over the hills.
        Sprite* sky = placed(patterned(16, 16, 0, 7), 45.0f, 80.0f, 360.0f, 640.0f);
        Sprite* cloud = placed(solid(250, 250, 250, 128), 40.0f, 40.0f, 300.0f, 200.0f);
        Sprite* hills[2] = {Sprite::create(patterned(24, 20, 8, 90)), Sprite::create(patterned(24, 20, 8, 90))};
        const float tile = 24.0f * 17.3f;
        for (int i = 0; i < 2; ++i) {
            hills[i]->setScaleX(i == 0 ? 17.3f : -17.3f);
            hills[i]->setScaleY(17.3f);
            hills[i]->setFlipY(c.flipped);
            hills[i]->setOpacity(c.opacity);
            hills[i]->setPosition(190.37f + static_cast<float>(i) * (tile - 2.0f + c.gap), c.flipped ? 1129.4f : 150.6f);
        }
        Sprite* bird = placed(solid(20, 20, 200, 128), 10.0f, 10.0f, 400.0f, c.flipped ? 1130.0f : 150.0f);
        for (Sprite* sprite : {sky, cloud, hills[0], hills[1], bird}) {
            ASSERT_NE(sprite, nullptr);
            (sprite == hills[0] || sprite == hills[1] ? hillsParent : layer)->addChild(sprite);
            layer->culler.add(sprite);
        }
        std::vector<unsigned char> whole, culled;
        frames();  // the director's first frame of a new scene is not yet the settled picture
        const double wholeFill = draw(false, whole);
        const double culledFill = draw(true, culled);
        ASSERT_EQ(whole.size(), culled.size());
        // Where a draw is cut, the rasteriser may round a pixel on the cut edge a unit apart.
        EXPECT_EQ(bytesApart(whole, culled, 1), 0u);
        if (c.saved > 0.0) {
            EXPECT_LT(culledFill, wholeFill - c.saved);
            if (c.gap > 0.0f) {
                EXPECT_LT(wholeFill - culledFill, savedAcross) << "the sky behind the gap is drawn";
            } else if (!c.flipped) {
                savedAcross = wholeFill - culledFill;
            }
        } else {
            EXPECT_EQ(culledFill, wholeFill);
        }
        layer->removeFromParentAndCleanup(true);
    }
}

// A texture of `w` x `h` texels, opaque where `solid` holds, half-clear where `half` does, zero
// elsewhere, every texel a different colour.
template <typename Solid, typename Half>
engine::Texture* shaped(int w, int h, Solid solid, Half half) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w * h * 4), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &pixels[static_cast<std::size_t>((y * w + x) * 4)];
            const unsigned char a = solid(x, y) ? 255 : half(x, y) ? 128 : 0;
            p[0] = static_cast<unsigned char>((x * 29 + y * 7) % 256 * a / 255);
            p[1] = static_cast<unsigned char>((y * 23) % 256 * a / 255);
            p[2] = static_cast<unsigned char>((x * y) % 256 * a / 255);
            p[3] = a;
        }
    }
    return engine::Texture::create(pixels.data(), engine::PixelFormat::RGBA8888, w, h);
}

TEST_F(CoverCullerGl, RaggedArtLeavesOutColumnByColumnWhatIsCoveredOrClear) {
    CullingLayer* layer = CullingLayer::create();
    scene()->addChild(layer);
    // Back to front: an opaque sky; a see-through wedge, clear above its diagonal; a hill solid
    // below a dome (rows 40 down at its middle, 110 at its sides), the window's lower half.
    Sprite* sky = placed(patterned(16, 16, 0, 7), 45.0f, 80.0f, 360.0f, 640.0f);
    Sprite* wedge = Sprite::create(shaped(
        64, 64, [](int, int) { return false; }, [](int x, int y) { return x < y; }));
    const auto dome = [](int x) { return 40 + (x - 90) * (x - 90) * 70 / (90 * 90); };
    Sprite* hill = Sprite::create(shaped(
        180, 160, [&](int x, int y) { return y >= dome(x); }, [&](int x, int y) { return y >= dome(x) - 6; }));
    ASSERT_NE(sky, nullptr);
    ASSERT_NE(wedge, nullptr);
    ASSERT_NE(hill, nullptr);
    wedge->setScale(6.0f);
    wedge->setPosition(300.0f, 1000.0f);
    hill->setScale(4.0f);
    hill->setPosition(360.0f, 320.0f);
    for (Sprite* sprite : {sky, wedge, hill}) {
        layer->addChild(sprite);
        layer->culler.add(sprite);
    }
    std::vector<unsigned char> whole, culled;
    frames();
    const double wholeFill = draw(false, whole);
    const double culledFill = draw(true, culled);
    ASSERT_EQ(whole.size(), culled.size());
    // A draw cut into boxes rounds a pixel on a box's edge a unit or two apart where the texels
    // beside each other differ as much as these.
    EXPECT_EQ(bytesApart(whole, culled, 2), 0u);
    // Under the hill's solid rows (110 down, x 4) the sky is left out whole rows at a time; under
    // its dome too, in columns, less what a block and a texel at each edge keep; the wedge's clear
    // half is not drawn.
    const double underRows = 720.0 * (160 - 110 - 1) * 4.0;
    const double underDome = 720.0 * 4.0 * (110 - 40) * 2.0 / 3.0;
    const double wedgeClear = 384.0 * 384.0 / 2.0;
    EXPECT_LT(culledFill, wholeFill - underRows - 0.8 * underDome - 0.8 * wedgeClear);
}

// A layer that draws a picture of the whole window first, then what is over it, and leaves the
// picture out under the opaque parts of what follows, as the battle does under a popup.
class PlateLayer : public engine::Layer {
public:
    static PlateLayer* create() {
        return engine::create(new (std::nothrow) PlateLayer, [](PlateLayer* layer) { return layer->init(); });
    }
    void visit(const engine::Mat4& parentModelView) override {
        const engine::Mat4 modelView = transform(parentModelView);
        occluders.clear();
        if (picture) {
            CoverCuller::opaqueSpritesAfter(*picture, modelView, occluders);
            culler.cutBefore(*picture, picture->transform(modelView), occluders);
        }
        engine::Layer::visit(parentModelView);
    }
    CoverCuller culler;
    Sprite* picture = nullptr;
    std::vector<CoverCuller::Drawn> occluders;
};

TEST_F(CoverCullerGl, APictureUnderPlatesIsDrawnAroundThem) {
    PlateLayer* layer = PlateLayer::create();
    scene()->addChild(layer);
    Sprite* picture = placed(patterned(16, 16, 0, 3), 45.0f, 80.0f, 360.0f, 640.0f);
    // A plate with round corners across the middle; a row of three buttons lower down, solid
    // discs (their pictures four slabs wide); a see-through veil that hides nothing.
    const auto roundRect = [](int x, int y) {
        const int dx = std::max({0, 8 - x, x - 55}), dy = std::max({0, 8 - y, y - 23});
        return dx * dx + dy * dy <= 64;
    };
    Sprite* plate = placed(shaped(64, 32, roundRect, [](int, int) { return false; }), 10.0f, 6.0f, 360.0f, 700.0f);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(plate, nullptr);
    layer->addChild(picture);
    layer->addChild(plate);
    for (int i = 0; i < 3; ++i) {
        Sprite* button = placed(shaped(
            64, 64, [](int x, int y) { return (x - 32) * (x - 32) + (y - 32) * (y - 32) <= 900; },
            [](int, int) { return false; }), 2.0f, 2.0f, 140.0f + 220.0f * static_cast<float>(i), 250.0f);
        ASSERT_NE(button, nullptr);
        layer->addChild(button);
    }
    Sprite* veil = placed(solid(0, 0, 0, 100), 90.0f, 30.0f, 360.0f, 640.0f);
    ASSERT_NE(veil, nullptr);
    layer->addChild(veil);
    layer->picture = picture;
    std::vector<unsigned char> whole, culled;
    frames();
    const double wholeFill = draw(false, whole);
    const double culledFill = draw(true, culled);
    ASSERT_EQ(whole.size(), culled.size());
    EXPECT_EQ(bytesApart(whole, culled, 1), 0u);
    // Not drawn under: the plate's middle slabs, 320 wide, their full height less a texel at each
    // edge; the middle slabs of each disc, 64 wide and 46 texels high.
    EXPECT_LT(culledFill, wholeFill - 0.9 * (320.0 * 180.0 + 3 * 64.0 * 92.0));
    // Off, the picture is whole again.
    EXPECT_EQ(draw(false, whole), wholeFill);
}

TEST_F(CoverCullerGl, ASpriteAwayFromTheAncestorOrOffIsLeftWhole) {
    CullingLayer* layer = CullingLayer::create();
    scene()->addChild(layer);
    Sprite* sky = placed(solid(10, 100, 200, 255), 90.0f, 160.0f, 360.0f, 640.0f);
    Sprite* ground = placed(solid(10, 200, 10, 255), 90.0f, 40.0f, 360.0f, 160.0f);
    ASSERT_NE(sky, nullptr);
    ASSERT_NE(ground, nullptr);
    layer->addChild(sky);
    layer->addChild(ground);
    layer->culler.add(sky);
    layer->culler.add(ground);
    std::vector<unsigned char> pixels;
    const double whole = draw(false, pixels);
    EXPECT_NEAR(draw(true, pixels), whole - 720.0 * 320.0, 720.0 * 2) << "the ground hides the sky's lower quarter";
    // Once the sky leaves the layer, the layer's visit no longer knows where it draws.
    sky->removeFromParentAndCleanup(false);
    scene()->addChild(sky, -1);
    EXPECT_EQ(draw(true, pixels), whole);
    sky->removeFromParentAndCleanup(false);
    layer->addChild(sky, -1);
    EXPECT_LT(draw(true, pixels), whole);
    // A covered box is for the draw it was found for: off, the next frame is whole again.
    EXPECT_EQ(draw(false, pixels), whole);
}

TEST_F(CoverCullerGl, WhatChangesBetweenFramesIsCutAfresh) {
    // The pieces of a frame with nothing moved are those of the last; each change to the hiding
    // sprite must give the next frame its own, for the layer's culler and for a picture under plates.
    engine::RefPtr<engine::Texture> other(patterned(24, 20, 14, 40));
    struct Change {
        const char* name;
        std::function<void(Sprite&)> apply;
    };
    const Change changes[] = {
        {"moved up", [](Sprite& s) { s.setPositionY(s.positionY() + 37.0f); }},
        {"moved aside", [](Sprite& s) { s.setPositionX(s.positionX() - 53.0f); }},
        {"shrunk", [](Sprite& s) { s.setScaleY(s.scaleY() * 0.6f); }},
        {"flipped upside down", [](Sprite& s) { s.setFlipY(true); }},
        {"see-through", [](Sprite& s) { s.setOpacity(254); }},
        {"another texture", [&](Sprite& s) { s.setTexture(other.get()); }},
        {"hidden", [](Sprite& s) { s.setVisible(false); }},
    };
    for (const bool underPlates : {false, true}) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(change.name) + (underPlates ? ", a picture under plates" : ", a layer's culler"));
            Sprite* sky = placed(patterned(16, 16, 0, 7), 45.0f, 80.0f, 360.0f, 640.0f);
            // Over the sky's foot: a column is cut from its bottom or its top only.
            Sprite* hills = placed(patterned(24, 20, 8, 90), 30.0f, 17.3f, 360.37f, 160.6f);
            ASSERT_NE(sky, nullptr);
            ASSERT_NE(hills, nullptr);
            engine::Layer* layer = nullptr;
            if (underPlates) {
                PlateLayer* plates = PlateLayer::create();
                plates->picture = sky;
                layer = plates;
            } else {
                CullingLayer* culling = CullingLayer::create();
                culling->culler.add(sky);
                culling->culler.add(hills);
                layer = culling;
            }
            scene()->addChild(layer);
            layer->addChild(sky);
            layer->addChild(hills);
            std::vector<unsigned char> whole, culled;
            frames();
            const double wholeFill = draw(false, whole);
            EXPECT_LT(draw(true, culled), wholeFill);
            EXPECT_LT(draw(true, culled), wholeFill) << "the same pieces the next frame";
            EXPECT_EQ(bytesApart(whole, culled, 1), 0u);
            change.apply(*hills);
            draw(false, whole);
            draw(true, culled);
            ASSERT_EQ(whole.size(), culled.size());
            EXPECT_EQ(bytesApart(whole, culled, 1), 0u);
            layer->removeFromParentAndCleanup(true);
        }
    }
}

// A sprite may hold one drawn behind it (a negative z): that one covers nothing of its holder,
// even where it lies over the holder's edge.
TEST_F(CoverCullerGl, ASpriteIsNeverCutByOneItHoldsThatDrawsBehindIt) {
    CullingLayer* layer = CullingLayer::create();
    scene()->addChild(layer);
    Sprite* sky = placed(solid(10, 100, 200, 255), 90.0f, 160.0f, 360.0f, 640.0f);
    // At the window's foot, so the sky is left out under it from its own bottom edge up.
    Sprite* plate = placed(solid(200, 30, 30, 255), 40.0f, 40.0f, 360.0f, 160.0f);
    // Half the plate's texture wide, centred on its bottom edge (in the plate's texels).
    Sprite* foot = placed(solid(30, 200, 30, 255), 0.5f, 0.5f, 4.0f, 0.0f);
    ASSERT_NE(sky, nullptr);
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(foot, nullptr);
    layer->addChild(sky);
    layer->addChild(plate);
    plate->addChild(foot, -1);
    for (Sprite* sprite : {sky, plate, foot}) layer->culler.add(sprite);
    std::vector<unsigned char> whole, culled;
    frames();
    const double wholeFill = draw(false, whole);
    const double culledFill = draw(true, culled);
    ASSERT_EQ(whole.size(), culled.size());
    EXPECT_EQ(bytesApart(whole, culled, 1), 0u) << "the foot shows through the plate";
    // The sky is still left out under the plate.
    EXPECT_LT(culledFill, wholeFill - 0.8 * 320.0 * 320.0) << wholeFill << " " << culledFill;
}

}  // namespace
