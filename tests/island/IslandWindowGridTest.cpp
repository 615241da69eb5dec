#include <gtest/gtest.h>

#include <vector>

#include "island/IslandWindowGrid.h"

namespace {

using Box = IslandWindowGrid::Box;

// Which list each pixel of the viewport falls in: 1 on, 2 off, 3 both, 0 neither.
std::vector<int> coverage(const int viewport[4], const std::vector<Box>& on, const std::vector<Box>& off) {
    std::vector<int> seen(static_cast<std::size_t>(viewport[2] * viewport[3]), 0);
    const auto mark = [&](const std::vector<Box>& boxes, int bit) {
        for (const Box& b : boxes) {
            for (int y = b[1]; y < b[1] + b[3]; ++y) {
                for (int x = b[0]; x < b[0] + b[2]; ++x) {
                    if (x < viewport[0] || y < viewport[1] || x >= viewport[0] + viewport[2] || y >= viewport[1] + viewport[3]) {
                        ADD_FAILURE() << "a box leaves the viewport at " << x << ", " << y;
                        return;
                    }
                    int& at = seen[static_cast<std::size_t>((y - viewport[1]) * viewport[2] + x - viewport[0])];
                    // A pixel twice in one list would be drawn twice.
                    if (at & bit) ADD_FAILURE() << "boxes overlap at " << x << ", " << y;
                    at |= bit;
                }
            }
        }
    };
    mark(on, 1);
    mark(off, 2);
    return seen;
}

// The cells on and the rest make the viewport, disjoint, each pixel where its cell says; a short
// run of cells on counts as off; matching rows make one box.
TEST(IslandWindowGrid, TheCellsOnAndTheRestMakeTheViewportInFewBoxes) {
    const int viewport[4] = {0, 0, 64, 48};
    const struct {
        const char* grid;
        std::vector<Box> on;
        int shortestRun;
        std::size_t onBoxes;
        int onPixels;
    } cases[] = {
        {"nothing on", {}, 1, 0, 0},
        {"one cell", {{17, 9, 2, 2}}, 1, 1, 8 * 8},
        {"a column of cells joins into one box", {{16, 0, 8, 48}}, 1, 1, 8 * 32},
        {"two cells apart in a row", {{0, 16, 8, 8}, {40, 16, 8, 8}}, 1, 2, 2 * 64},
        {"a run shorter than two cells stays off", {{0, 16, 8, 8}, {40, 16, 16, 8}}, 2, 1, 128},
        {"a box reaching past the grid", {{-20, 36, 200, 30}}, 1, 1, 64 * 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid);
        IslandWindowGrid grid;
        // Cells of 8 pixels over the viewport's middle rows; the edges' rows lie outside the grid.
        grid.reset(viewport, IslandWindowGrid::evenEdges(0, 64, 8), IslandWindowGrid::evenEdges(8, 32, 8));
        for (const Box& box : c.on) grid.setBox(box, true);
        std::vector<Box> on, off;
        grid.split(c.shortestRun, on, off);
        const std::vector<int> seen = coverage(viewport, on, off);
        int onPixels = 0;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                const int at = seen[static_cast<std::size_t>(y * 64 + x)];
                ASSERT_TRUE(at == 1 || at == 2) << x << ", " << y << ": " << at;
                if (at != 1) continue;
                ++onPixels;
                EXPECT_TRUE(y >= 8 && y < 40) << "on outside the grid at " << x << ", " << y;
                EXPECT_TRUE(grid.isOn(x / 8, (y - 8) / 8));
            }
        }
        EXPECT_EQ(onPixels, c.onPixels);
        EXPECT_EQ(on.size(), c.onBoxes);
    }
}

TEST(IslandWindowGrid, WhereTwoSplitsMeetIsEachPixelInBoth) {
    const std::vector<Box> a = {{0, 0, 10, 10}, {10, 0, 10, 10}};
    const std::vector<Box> b = {{5, 5, 10, 20}};
    std::vector<Box> out;
    IslandWindowGrid::intersect(a, b, out);
    const std::vector<Box> expected = {{5, 5, 5, 5}, {10, 5, 5, 5}};
    EXPECT_EQ(out, expected);
}

}  // namespace
