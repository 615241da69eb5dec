/*
 * Compares sprites drawn under a KTrimmedNode with the same sprites under a plain node or under
 * differently limited trimmed nodes. draw() renders one layer at a time and returns the filled
 * pixel count along with a copy of the frame, and the tests then compare those frames byte by
 * byte. A hidden layer supplies the bare background, against which a pixel counts as drawn or not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/Object.h"
#include "engine/render/FillMeter.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "scenes/kit/KTrimmedNode.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

// Two soft discs apart, one up on the left and one down on the right of a clear picture, as the
// shapes of a cloud shadow lie.
engine::Texture* shapesApart(int w, int h) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w * h * 4), 0);
    // For 256 by 512 the radius is 60 and the centres are (64, 128) and (192, 384). The discs span
    // columns 5 to 123 and 133 to 251, so they touch neither each other nor the picture's edge.
    const int r = w / 4 - 4;
    const int centres[2][2] = {{w / 4, h / 4}, {w - w / 4, h - h / 4}};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool inside = false;
            for (const auto& c : centres) inside = inside || (x - c[0]) * (x - c[0]) + (y - c[1]) * (y - c[1]) < r * r;
            if (!inside) continue;
            unsigned char* p = &pixels[static_cast<std::size_t>((y * w + x) * 4)];
            // Alpha runs from 64 to 254, so no pixel of a disc is clear, and it varies from pixel
            // to pixel so that a shifted or stretched part would show in the comparison.
            const auto a = static_cast<unsigned char>(64 + (x * 7 + y * 3) % 191);
            // The colours are premultiplied and must not exceed alpha: with a = 100 and x % 5 = 3
            // red is 75, and at x % 5 = 4 it reaches 100.
            p[0] = static_cast<unsigned char>(a * (x % 5) / 4);
            p[1] = static_cast<unsigned char>(a * (y % 3) / 2);
            p[2] = a / 2;
            p[3] = a;
        }
    }
    return engine::Texture::create(pixels.data(), engine::PixelFormat::RGBA8888, w, h);
}

class KTrimmedNodeGl : public gltest::SceneFixture {
protected:
    void TearDown() override {
        // draw() leaves the global meter switched on, so it is turned off here, even when an
        // ASSERT has ended the test early.
        engine::FillMeter::setEnabled(false);
        engine::TextureCache::shared().removeAll();
        SceneFixture::TearDown();
    }
    // The frame of the shapes under `layer`, faded and scaled as the island's shadows are, and its fill.
    double draw(engine::Node* layer, engine::Texture* texture, std::vector<unsigned char>& pixels) {
        scene()->addChild(layer);
        // Scaled by 1.2, the 256 by 512 picture is about 307 by 614, and the two stand 320 apart,
        // so they do not overlap and a pixel is blended by one sprite at most.
        for (int i = 0; i < 2; ++i) {
            engine::Sprite* sprite = engine::Sprite::create(texture);
            sprite->setOpacity(80);
            sprite->setScale(1.2f);
            sprite->setPosition(200.0f + 320.0f * i, 640.0f);
            layer->addChild(sprite);
        }
        engine::FillMeter::setEnabled(true);
        // Reset right before drawing, so the count covers nothing from earlier draws.
        engine::FillMeter::reset();
        frames();
        // Copied because the next draw replaces the frame.
        pixels = frame_;
        const double fill = engine::FillMeter::pixels();
        // The layer leaves the scene so that the next draw starts from an empty one. It may be
        // destroyed here, so callers must not use it after the call.
        layer->removeFromParentAndCleanup(true);
        return fill;
    }
};

TEST_F(KTrimmedNodeGl, SpritesFillOnlyAroundTheirContentAndDrawTheSamePixels) {
    const engine::RefPtr<engine::Texture> texture(shapesApart(256, 512));
    ASSERT_TRUE(texture);
    std::vector<unsigned char> whole, trimmed;
    // A plain node draws the sprites whole and serves as the reference for both fill and pixels.
    const double wholeFill = draw(engine::Node::create(), texture.get(), whole);
    const double trimmedFill = draw(KTrimmedNode::create(), texture.get(), trimmed);
    // The clear quarters between the discs, less the bands' rounding, are left out of both sprites.
    EXPECT_LT(trimmedFill, wholeFill * 0.7);
    // Without this, a node that drew nothing would pass the check above.
    EXPECT_GT(trimmedFill, 0.0);
    ASSERT_EQ(whole.size(), trimmed.size());
    std::size_t apart = 0;
    // A difference of up to 2 per channel is let through, as cutting a sprite into parts can
    // change the rounding of the interpolated values.
    for (std::size_t i = 0; i < whole.size(); ++i) apart += std::abs(whole[i] - trimmed[i]) > 2 ? 1 : 0;
    EXPECT_EQ(apart, 0u);
}

// Kept inside a window box, the sprites draw only there; kept outside it, only around it: the two
// together are the whole picture, pixel for pixel.
TEST_F(KTrimmedNodeGl, KeptInsideAndOutsideABoxTheTwoDrawsMakeTheWhole) {
    const engine::RefPtr<engine::Texture> texture(shapesApart(256, 512));
    ASSERT_TRUE(texture);
    std::vector<unsigned char> whole, inside, outside, none;
    draw(KTrimmedNode::create(), texture.get(), whole);
    // Given as left, bottom, width and height: columns 150 to 449 and rows 500 to 759, counted
    // from the window's bottom.
    const int box[4] = {150, 500, 300, 260};
    KTrimmedNode* in = KTrimmedNode::create();
    // The flag chooses the side: true keeps what is inside the box, false what is outside.
    in->keepToWindowBox(box, true);
    draw(in, texture.get(), inside);
    KTrimmedNode* out = KTrimmedNode::create();
    out->keepToWindowBox(box, false);
    draw(out, texture.get(), outside);
    // An invisible layer leaves just the background, the measure for whether a pixel was touched.
    KTrimmedNode* hidden = KTrimmedNode::create();
    hidden->setVisible(false);
    draw(hidden, texture.get(), none);
    // The sizes are asserted first because the loops below index all four frames with the same
    // offset.
    ASSERT_EQ(whole.size(), 720u * 1280u * 4u);
    ASSERT_EQ(inside.size(), whole.size());
    ASSERT_EQ(outside.size(), whole.size());
    ASSERT_EQ(none.size(), whole.size());
    std::size_t apart = 0, strayed = 0, shownInside = 0, shownOutside = 0;
    for (int y = 0; y < 1280; ++y) {
        for (int x = 0; x < 720; ++x) {
            // The frame's rows run from the window's top.
            const std::size_t i = (static_cast<std::size_t>(1279 - y) * 720 + static_cast<std::size_t>(x)) * 4;
            const bool inBox = x >= box[0] && x < box[0] + box[2] && y >= box[1] && y < box[1] + box[3];
            // For this pixel, kept is the draw that has to show the whole picture and left is the
            // one that has to show bare background.
            const std::vector<unsigned char>& kept = inBox ? inside : outside;
            const std::vector<unsigned char>& left = inBox ? outside : inside;
            const bool shown = std::memcmp(&whole[i], &none[i], 3) != 0;
            (inBox ? shownInside : shownOutside) += shown ? 1 : 0;
            for (std::size_t k = i; k < i + 3; ++k) apart += std::abs(whole[k] - kept[k]) > 2 ? 1 : 0;
            // Compared exactly, without the tolerance of 2, since nothing at all may be drawn on
            // the wrong side.
            strayed += std::memcmp(&left[i], &none[i], 3) != 0 ? 1 : 0;
        }
    }
    // The sprites must really show on both sides of the border, or the two zero counts below would
    // prove nothing.
    EXPECT_GT(shownInside, 1000u);
    EXPECT_GT(shownOutside, 1000u);
    EXPECT_EQ(apart, 0u);
    EXPECT_EQ(strayed, 0u);
}

// Kept to a list of window boxes, the sprites draw in each of them as whole and nowhere else.
TEST_F(KTrimmedNodeGl, KeptToSeveralBoxesTheSpritesDrawInEachAndNowhereElse) {
    const engine::RefPtr<engine::Texture> texture(shapesApart(256, 512));
    ASSERT_TRUE(texture);
    std::vector<unsigned char> whole, kept, none;
    draw(KTrimmedNode::create(), texture.get(), whole);
    // The boxes do not overlap. The second, 520 wide, reaches across both sprites, while the first
    // and third lie at the left and right below it.
    const std::vector<std::array<int, 4>> boxes = {{100, 420, 200, 90}, {100, 700, 520, 60}, {420, 420, 150, 200}};
    KTrimmedNode* layer = KTrimmedNode::create();
    layer->keepToWindowBoxes(boxes);
    draw(layer, texture.get(), kept);
    KTrimmedNode* hidden = KTrimmedNode::create();
    hidden->setVisible(false);
    draw(hidden, texture.get(), none);
    ASSERT_EQ(whole.size(), 720u * 1280u * 4u);
    ASSERT_EQ(kept.size(), whole.size());
    ASSERT_EQ(none.size(), whole.size());
    std::size_t apart = 0, shownInside = 0;
    for (int y = 0; y < 1280; ++y) {
        for (int x = 0; x < 720; ++x) {
            // The frame's rows run from the window's top.
            const std::size_t i = (static_cast<std::size_t>(1279 - y) * 720 + static_cast<std::size_t>(x)) * 4;
            const bool inBox = std::any_of(boxes.begin(), boxes.end(), [x, y](const std::array<int, 4>& b) {
                return x >= b[0] && x < b[0] + b[2] && y >= b[1] && y < b[1] + b[3];
            });
            // One expected picture serves the whole window: the full drawing within a box, the
            // background elsewhere.
            const std::vector<unsigned char>& expected = inBox ? whole : none;
            // The condition covers the whole && expression, so a pixel counts when it is in a box
            // and differs from the background.
            shownInside += inBox && std::memcmp(&whole[i], &none[i], 3) != 0 ? 1 : 0;
            for (std::size_t k = i; k < i + 3; ++k) apart += std::abs(expected[k] - kept[k]) > 2 ? 1 : 0;
        }
    }
    EXPECT_GT(shownInside, 1000u);
    EXPECT_EQ(apart, 0u);
}

TEST_F(KTrimmedNodeGl, AHiddenNodeDrawsNothing) {
    const engine::RefPtr<engine::Texture> texture(shapesApart(256, 512));
    ASSERT_TRUE(texture);
    KTrimmedNode* layer = KTrimmedNode::create();
    layer->setVisible(false);
    std::vector<unsigned char> pixels;
    // Exactly zero, so not even clear pixels are sent to be filled.
    EXPECT_EQ(draw(layer, texture.get(), pixels), 0.0);
}

}  // namespace
