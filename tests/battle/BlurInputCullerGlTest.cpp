// Which of the covered layers' sprites the blurred copy's drawing leaves out: those drawn as their
// quad, lying wholly where the window shows none of the copy.
#include <gtest/gtest.h>

#include <vector>

#include "battle/BlurInputCuller.h"
#include "engine/base/Mat4.h"
#include "engine/core/Layer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/text/TTFLabel.h"
#include "scenes/kit/TextLabel.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class BlurInputCullerGl : public gltest::SceneFixture {
protected:
    void TearDown() override {
        // The texture cache is shared between tests, so it is emptied here, ahead of the base
        // fixture's own teardown.
        engine::TextureCache::shared().removeAll();
        SceneFixture::TearDown();
    }
};

// Each case puts one sprite on a covered layer and runs the culler on that layer alone. Being out
// of sight is not enough: the outlined label sits at 800 like the plain one, yet it stays, because
// it draws more than its quad.
TEST_F(BlurInputCullerGl, OnlySpritesDrawnAsTheirQuadWhollyOutOfSightAreLeftOut) {
    enum class Kind { Picture, PlainLabel, OutlinedLabel };
    struct Case {
        const char* name;
        Kind kind;
        float y;  // the sprite's centre; the copy shows only in the window's lowest 200 rows
        bool leftOut;
    };
    const Case cases[] = {
        {"a picture out of sight", Kind::Picture, 800, true},
        {"a picture where the copy shows", Kind::Picture, 130, false},
        {"a picture a blur's reach from where the copy shows", Kind::Picture, 260, false},
        {"a plain label out of sight", Kind::PlainLabel, 800, true},
        {"a label drawing its outline beside its quad", Kind::OutlinedLabel, 800, false},
    };
    const std::vector<unsigned char> png = gltest::solidPNG(8, 8, 200, 40, 40, 255);
    const std::vector<BlurInputCuller::Box> shown = {{0, 0, 720, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene()->removeAllChildren();
        engine::Layer* layer = engine::Layer::create();
        engine::Sprite* sprite = nullptr;
        if (c.kind == Kind::Picture) {
            sprite = engine::Sprite::create(engine::Texture::createFromEncoded(png.data(), png.size()));
            // The 8 x 8 picture grows to 80 x 80, so centred at 260 it covers rows 220 to 300:
            // clear of the shown rows, which end at 200, but nearer to them than the 40 passed to
            // cut().
            sprite->setScale(10.0f);
        } else if (c.kind == Kind::PlainLabel) {
            sprite = engine::TTFLabel::create("GOLD", kSans, 40);
        } else {
            sprite = TextLabel::create("GOLD", kSans, 40);
        }
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(360.0f, c.y);
        layer->addChild(sprite);
        scene()->addChild(layer);
        frames();
        BlurInputCuller culler;
        culler.cut({layer}, scene()->transform(engine::Mat4::identity()), shown, 40);
        EXPECT_EQ(culler.marked(), c.leftOut ? 1u : 0u);
        // A left-out sprite has pieces set for its next draw, but the list of them is empty, so
        // the flag and the list are checked apart.
        EXPECT_EQ(sprite->hasPiecesForNextDraw(), c.leftOut);
        if (c.leftOut) {
            EXPECT_TRUE(sprite->piecesForNextDraw().empty());
        }
        // The mark sits on the sprite itself, so it has to come off again before a later draw.
        culler.release();
        EXPECT_FALSE(sprite->hasPiecesForNextDraw());
    }
}

}  // namespace
