#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/Color4F.h"
#include "engine/render/RenderTexture.h"
#include "island/IslandItemsWash.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

// A tint laid over a shadow laid over the ground is the washed shadow over the tinted ground, for
// every shadow texel and ground colour, to the rounding of the washed texel.
TEST(IslandItemsWash, AWashedShadowOverTheTintedGroundIsTheTintOverTheShadowOverTheGround) {
    const engine::Color4B tint(180, 220, 240, 23);
    const double a = tint.a / 255.0;
    const double tinted[3] = {tint.r * a, tint.g * a, tint.b * a};
    struct Texel {
        unsigned char c[3];
        unsigned char alpha;
    };
    // Premultiplied shadow texels: clear, faint, half, whole.
    const Texel texels[] = {{{0, 0, 0}, 0}, {{3, 5, 9}, 17}, {{40, 60, 80}, 128}, {{20, 30, 60}, 255}};
    const double grounds[][3] = {{0, 0, 0}, {90, 170, 160}, {255, 255, 255}};
    for (const Texel& t : texels) {
        std::vector<unsigned char> washed = {t.c[0], t.c[1], t.c[2], t.alpha};
        IslandItemsWash::wash(washed.data(), 1, tint);
        EXPECT_EQ(washed[3], t.alpha) << "the shadow's alpha stays";
        const double b = t.alpha / 255.0;
        for (const auto& ground : grounds) {
            for (int k = 0; k < 3; ++k) {
                const double old = tinted[k] + (1.0 - a) * (t.c[k] + (1.0 - b) * ground[k]);
                const double now = washed[static_cast<std::size_t>(k)] + (1.0 - b) * (tinted[k] + (1.0 - a) * ground[k]);
                EXPECT_LE(std::abs(old - now), 0.5) << int(t.alpha) << " channel " << k << " over " << ground[k];
            }
        }
    }
}

class IslandItemsWashGl : public gltest::SceneFixture {};

// Reading the picture back, plain tint or not, leaves the shared read-back buffer free: the
// picture is read only when it is redrawn, and the buffer would hold its size meanwhile.
TEST_F(IslandItemsWashGl, LearningAPictureLeavesTheSharedReadBackBufferFree) {
    const engine::Color4B tint(180, 220, 240, 23);
    const struct {
        const char* picture;
        engine::Color4F clear;
        bool known;
    } cases[] = {
        {"the tint alone", engine::Color4F(tint.r / 255.0f, tint.g / 255.0f, tint.b / 255.0f, tint.a / 255.0f), false},
        {"another colour", engine::Color4F(0.5f, 0.25f, 0.0f, 1.0f), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        engine::RefPtr<engine::RenderTexture> picture(engine::RenderTexture::create(256, 256));
        ASSERT_NE(picture.get(), nullptr);
        picture->begin(c.clear);
        picture->end();
        IslandItemsWash wash;
        EXPECT_EQ(wash.learn(*picture, tint), c.known);
        EXPECT_EQ(wash.known(), c.known);
        EXPECT_EQ(engine::RenderTexture::readBufferSize(), 0u);
    }
}

}  // namespace
