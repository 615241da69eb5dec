// Which first draw over the battle's blurred copy is a dim that can go into the copy: one colour
// over the whole window under a plain blend, nothing drawn before it.
#include <gtest/gtest.h>

#include <functional>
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

engine::Texture* solid(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    const std::vector<unsigned char> png = gltest::solidPNG(8, 8, r, g, b, a);
    return engine::Texture::createFromEncoded(png.data(), png.size());
}

// A sprite of the texture stretched over (w, h) window pixels, centred on the window.
Sprite* over(engine::Texture* texture, float w, float h) {
    Sprite* sprite = Sprite::create(texture);
    sprite->setScaleX(w / sprite->contentSize().width);
    sprite->setScaleY(h / sprite->contentSize().height);
    sprite->setPosition(360.0f, 640.0f);
    return sprite;
}

class PopupDimGl : public gltest::SceneFixture {
protected:
    void TearDown() override {
        engine::TextureCache::shared().removeAll();
        SceneFixture::TearDown();
    }
};

TEST_F(PopupDimGl, OnlyAPlainDimOverTheWholeWindowDrawnFirstIsFound) {
    struct Case {
        const char* name;
        bool found;
        // Builds the popup's layer; answers the dim to be found.
        std::function<Sprite*(engine::Layer&)> build;
    };
    const Case cases[] = {
        {"a dim alone", true,
         [](engine::Layer& layer) {
             Sprite* dim = over(solid(10, 12, 30, 150), 720, 1280);
             layer.addChild(dim);
             return dim;
         }},
        {"an unseen press area before it", true,
         [](engine::Layer& layer) {
             Sprite* press = over(solid(0, 0, 0, 150), 720, 1280);
             press->setOpacity(0);
             layer.addChild(press);
             Sprite* dim = over(solid(10, 12, 30, 150), 800, 1400);
             layer.addChild(dim);
             return dim;
         }},
        {"a dim under a plate drawn before it by its z", false,
         [](engine::Layer& layer) {
             Sprite* dim = over(solid(10, 12, 30, 150), 720, 1280);
             layer.addChild(dim, 1);
             layer.addChild(over(solid(200, 200, 220, 255), 600, 600), 0);
             return dim;
         }},
        {"a picture drawn before it", false,
         [](engine::Layer& layer) {
             layer.addChild(over(solid(255, 255, 255, 255), 40, 40));
             Sprite* dim = over(solid(10, 12, 30, 150), 720, 1280);
             layer.addChild(dim);
             return dim;
         }},
        {"a colour layer drawn before it", false,
         [](engine::Layer& layer) {
             layer.addChild(engine::ColorLayer::create(engine::Color4B(0, 0, 0, 100), 10, 10));
             Sprite* dim = over(solid(10, 12, 30, 150), 720, 1280);
             layer.addChild(dim);
             return dim;
         }},
        {"a dim short of the window's top", false,
         [](engine::Layer& layer) {
             Sprite* dim = over(solid(10, 12, 30, 150), 720, 1200);
             layer.addChild(dim);
             return dim;
         }},
        {"a dim turned", false,
         [](engine::Layer& layer) {
             Sprite* dim = over(solid(10, 12, 30, 150), 1600, 1600);
             dim->setRotation(10.0f);
             layer.addChild(dim);
             return dim;
         }},
        {"a dim added on", false,
         [](engine::Layer& layer) {
             Sprite* dim = over(solid(10, 12, 30, 150), 720, 1280);
             dim->setBlend(engine::Blend::additive());
             layer.addChild(dim);
             return dim;
         }},
        {"a dim of two colours", false,
         [](engine::Layer& layer) {
             const std::vector<unsigned char> png = gltest::quadrantPNG(8, 8);
             Sprite* dim = over(engine::Texture::createFromEncoded(png.data(), png.size()), 720, 1280);
             layer.addChild(dim);
             return dim;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene()->removeAllChildren();
        engine::Layer* hidden = engine::Layer::create();
        hidden->addChild(over(solid(255, 0, 0, 255), 100, 100));
        hidden->setVisible(false);
        engine::Layer* popup = engine::Layer::create();
        Sprite* dim = c.build(*popup);
        scene()->addChild(hidden);
        scene()->addChild(popup);
        frames();
        Sprite* found = PopupDim::firstOver({hidden, popup}, scene()->transform(engine::Mat4::identity()));
        EXPECT_EQ(found, c.found ? dim : nullptr);
    }
}

// The look is what the draw blends: the texel times the vertex colour, under the sprite's blend.
TEST_F(PopupDimGl, TheLookIsTheTexelTimesTheVertexColourUnderTheSpritesBlend) {
    Sprite* dim = over(solid(255, 255, 255, 255), 720, 1280);
    dim->setColor(engine::Color3B(20, 24, 60));
    dim->setOpacity(128);
    const PopupDim::Look look = PopupDim::lookOf(*dim);
    const engine::Color4B& v = dim->quad().bl.color;
    EXPECT_EQ(look.colour, v);
    EXPECT_EQ(look.blend, dim->blend());
}

}  // namespace
