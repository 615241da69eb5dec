/*
 * Shows a sprite as a radial timer and probes the frame around its centre for lit and dark
 * directions. The percentage set on the timer takes effect in the next frame stepped, so each
 * change is followed by a frame before pixels are read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/RadialProgress.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

using engine::RadialProgress;

class RadialProgressGl : public gltest::SceneFixture {};

TEST_F(RadialProgressGl, AThirdSweepsClockwiseFromTwelveOClock) {
    std::vector<unsigned char> png = gltest::solidPNG(8, 8, 255, 255, 255, 255);
    engine::Sprite* sprite = engine::Sprite::create(engine::Texture::createFromEncoded(png.data(), png.size()));
    sprite->setColor(engine::Color3B(255, 255, 0));
    RadialProgress* timer = RadialProgress::create(sprite);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->anchorPoint(), engine::Point(0.5f, 0.5f));
    EXPECT_EQ(timer->color(), engine::Color3B(255, 255, 0));
    timer->setScale(25);  // 200 × 200
    timer->setPosition(360, 640);
    // 33.3 % of a turn is 119.9°, so the probes at 115° and 125° lie close on either side of the
    // edge.
    timer->setPercentage(33.3f);
    scene()->addChild(timer);
    frames();
    struct Probe {
        float angle;  // degrees clockwise from 12 o'clock
        bool lit;
    };
    const Probe probes[] = {{5, true}, {45, true}, {100, true}, {115, true}, {125, false},
                            {180, false}, {270, false}, {355, false}};
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.angle);
        const float radians = probe.angle * 3.14159265f / 180.0f;
        // Sine for x and cosine for y make the angle start at the top and run clockwise: 45° gives
        // (402, 682). The radius of 60 stays inside the half side of 100.
        const int x = static_cast<int>(std::lround(360 + 60 * std::sin(radians)));
        const int y = static_cast<int>(std::lround(640 + 60 * std::cos(radians)));
        const gltest::Rgba c = atGL(x, y);
        if (probe.lit) {
            EXPECT_TRUE(gltest::near(c, {255, 255, 0, 255}));
        } else {
            EXPECT_TRUE(gltest::near(c, {0, 0, 0, 255}));
        }
    }
    EXPECT_TRUE(gltest::near(atGL(360 + 95, 640 + 95), {255, 255, 0, 255}));  // the corner passed at 45°

    timer->setPercentage(150);
    EXPECT_EQ(timer->percentage(), 100);
    frames();
    // This point lies at about 236°, dark at a third and lit once the value is clamped to 100.
    EXPECT_TRUE(gltest::near(atGL(300, 600), {255, 255, 0, 255}));
    timer->setPercentage(-3);
    EXPECT_EQ(timer->percentage(), 0);
    frames();
    // About 34° round, lit at a third and dark at 0.
    EXPECT_TRUE(gltest::near(atGL(400, 700), {0, 0, 0, 255}));
    EXPECT_EQ(RadialProgress::create(nullptr), nullptr);
}

}  // namespace
