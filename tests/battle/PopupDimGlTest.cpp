// Which first draw over the battle's blurred copy is a dim that can go into the copy: one colour
// over the whole window under a plain blend, nothing drawn before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/PopupDim.h"
#include "engine/base/Mat4.h"
#include "engine/core/Layer.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

using engine::Sprite;

// An 8 by 8 PNG of one colour is built in memory and decoded again, so the sprite's texture comes
// from encoded bytes as a picture file's would. An alpha below 255, such as the 150 used for the
// dims, leaves the picture behind partly visible.
engine::Texture* solid(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    const std::vector<unsigned char> png = gltest::solidPNG(8, 8, r, g, b, a);
    return engine::Texture::createFromEncoded(png.data(), png.size());
}

// A sprite of the texture stretched over (w, h) window pixels, centred on the window.
Sprite* over(engine::Texture* texture, float w, float h) {
    // The scale is worked out from the content size: 8 by 8 stretched over 720 by 1280 gives 90
    // across and 160 up.
    Sprite* sprite = Sprite::create(texture);
    sprite->setScaleX(w / sprite->contentSize().width);
    sprite->setScaleY(h / sprite->contentSize().height);
    sprite->setPosition(360.0f, 640.0f);
    return sprite;
}

class PopupDimGl : public gltest::SceneFixture {
protected:
    // The shared cache is emptied before the base fixture tears down, so no texture it holds is
    // carried into the next test.
    void TearDown() override {
        engine::TextureCache::shared().removeAll();
        SceneFixture::TearDown();
    }
};

TEST_F(PopupDimGl, OnlyAPlainDimOverTheWholeWindowDrawnFirstIsFound) {
    // What the popup's layer holds before its dim.
    enum class Before { Nothing, UnseenPressArea, Picture, ColourLayer, PlateDrawnFirstByItsZ };
    struct Case {
        const char* name;
        bool found;
        Before before;
        float width, height, rotation;
        bool additive, twoColours;
    };
    // The sizes are chosen so that each refusal has one cause. A dim of 720 by 1200, being
    // centred, leaves 40 pixels bare at the top and at the bottom. The turned one is 1600 square
    // so that at 10 degrees it still covers every corner of the window: the turn itself must rule
    // it out, not a gap.
    const Case cases[] = {
        {"a dim alone", true, Before::Nothing, 720, 1280, 0, false, false},
        {"a dim past the window's edges", true, Before::Nothing, 800, 1400, 0, false, false},
        {"an unseen press area before it", true, Before::UnseenPressArea, 720, 1280, 0, false, false},
        {"a picture before it", false, Before::Picture, 720, 1280, 0, false, false},
        {"a colour layer before it", false, Before::ColourLayer, 720, 1280, 0, false, false},
        {"a plate added after it but drawn first by its z", false, Before::PlateDrawnFirstByItsZ, 720, 1280, 0, false,
         false},
        {"a dim short of the window's top", false, Before::Nothing, 720, 1200, 0, false, false},
        {"a dim turned", false, Before::Nothing, 1600, 1600, 10, false, false},
        {"a dim added on", false, Before::Nothing, 720, 1280, 0, true, false},
        {"a dim of two colours", false, Before::Nothing, 720, 1280, 0, false, true},
    };
    const std::vector<unsigned char> quadrants = gltest::quadrantPNG(8, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene()->removeAllChildren();
        // A covered layer, hidden while the copy stands in for it, draws nothing first.
        engine::Layer* hidden = engine::Layer::create();
        // The red sprite is opaque and comes first in the list, so a search that forgot to pass
        // over hidden layers would stop here and the three cases that expect a dim would fail.
        hidden->addChild(over(solid(255, 0, 0, 255), 100, 100));
        hidden->setVisible(false);
        engine::Layer* popup = engine::Layer::create();
        if (c.before == Before::UnseenPressArea) {
            Sprite* press = over(solid(0, 0, 0, 150), 720, 1280);
            // The press area has the size and blend of a dim. Only its zero opacity sets it apart,
            // and since the result is compared with `dim` itself, returning this sprite would fail
            // the case.
            press->setOpacity(0);
            popup->addChild(press);
        } else if (c.before == Before::Picture) {
            popup->addChild(over(solid(255, 255, 255, 255), 40, 40));
        } else if (c.before == Before::ColourLayer) {
            // Even 10 by 10 pixels of a node that is no sprite count as something drawn before the
            // dim.
            popup->addChild(engine::ColorLayer::create(engine::Color4B(0, 0, 0, 100), 10, 10));
        }
        engine::Texture* texture = c.twoColours ? engine::Texture::createFromEncoded(quadrants.data(), quadrants.size())
                                                : solid(10, 12, 30, 150);
        Sprite* dim = over(texture, c.width, c.height);
        dim->setRotation(c.rotation);
        if (c.additive) dim->setBlend(engine::Blend::additive());
        // The dim gets z 1 so that the plate, added later at z 0, is drawn under it: order of
        // drawing decides, not order of adding.
        popup->addChild(dim, 1);
        if (c.before == Before::PlateDrawnFirstByItsZ) popup->addChild(over(solid(200, 200, 220, 255), 600, 600), 0);
        scene()->addChild(hidden);
        scene()->addChild(popup);
        frames();
        // The layers are passed in the order in which they are added to the scene below, with the
        // scene's own transform, so that sizes are judged in window pixels.
        Sprite* found = PopupDim::firstOver({hidden, popup}, scene()->transform(engine::Mat4::identity()));
        EXPECT_EQ(found, c.found ? dim : nullptr);
    }
}

// The look is what the draw blends: the texel times the vertex colour, under the sprite's blend.
TEST_F(PopupDimGl, TheLookIsTheTexelTimesTheVertexColourUnderTheSpritesBlend) {
    // With a white texel the product is the vertex colour unchanged. The expected value is read
    // from the quad rather than written as (20, 24, 60, 128), so the test holds however the sprite
    // works its opacity into the vertex.
    Sprite* dim = over(solid(255, 255, 255, 255), 720, 1280);
    dim->setColor(engine::Color3B(20, 24, 60));
    dim->setOpacity(128);
    const PopupDim::Look look = PopupDim::lookOf(*dim);
    const engine::Color4B& v = dim->quad().bl.color;
    EXPECT_EQ(look.colour, v);
    EXPECT_EQ(look.blend, dim->blend());
}

}  // namespace
