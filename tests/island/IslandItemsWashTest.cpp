#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "island/IslandItemsWash.h"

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

}  // namespace
