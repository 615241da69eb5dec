#include <gtest/gtest.h>

#include <vector>

#include "island/IslandTexelBlocks.h"

namespace {

// A texel held marks its block and every block filtering reaches from it (`grow` texels), rows
// counted from the picture's bottom; a picture holding nothing knows no blocks.
TEST(IslandTexelBlocks, ABlockHoldsWhatFilteringReachesFromAHeldTexel) {
    const int w = 32, h = 32;
    const struct {
        const char* texel;
        int x, y;  // from the top left, as the rows come
        std::vector<std::pair<int, int>> held;  // blocks (column, row from the bottom)
    } cases[] = {
        {"inside its block", 4, 4, {{0, 3}}},
        {"near its block's right side", 6, 4, {{0, 3}, {1, 3}}},
        {"near a corner", 7, 31, {{0, 0}, {1, 0}}},
        {"at the picture's corner", 31, 0, {{3, 3}}},
        {"none", -1, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texel);
        std::vector<unsigned char> rgba(static_cast<std::size_t>(w * h * 4), 0);
        if (c.x >= 0) rgba[static_cast<std::size_t>((c.y * w + c.x) * 4 + 3)] = 255;
        IslandTexelBlocks blocks;
        const bool any = blocks.learn(rgba.data(), w, h, 8, 2, [](const unsigned char* t) { return t[3] != 0; });
        EXPECT_EQ(any, !c.held.empty());
        EXPECT_EQ(blocks.heldCount(), static_cast<int>(c.held.size()));
        if (!any) continue;
        for (const auto& block : c.held) EXPECT_TRUE(blocks.holds(block.first, block.second)) << block.first << ", " << block.second;
    }
}

}  // namespace
