#include "foundation/PerformanceConfig.h"

#include <gtest/gtest.h>

namespace {

TEST(PerformanceConfig, EveryRatingIsOneAndTheFormatsAreTheKitsDefaults) {
    for (float rating : {PerformanceConfig::MEMORY_CAPACITY_RATING, PerformanceConfig::SHADER_RATING,
                         PerformanceConfig::PARTICLES_RATING, PerformanceConfig::OVERDRAW_RATING,
                         PerformanceConfig::RENDER_RATING, PerformanceConfig::RENDER_TEXTURE_RATING,
                         PerformanceConfig::VERTEX_RATING}) {
        EXPECT_EQ(1.0f, rating);
    }
    EXPECT_EQ(engine::PixelFormat::RGB565, PerformanceConfig::OPAQUE_TEXTURE_FORMAT);
    EXPECT_EQ(engine::PixelFormat::RGBA8888, PerformanceConfig::TRANSPARENT_TEXTURE_FORMAT);
    EXPECT_EQ(0x88F0u, PerformanceConfig::STENCIL_FORMAT);
    EXPECT_FALSE(PerformanceConfig::BIG_TILES);
}

}  // namespace
