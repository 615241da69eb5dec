/*
 * Checks the arithmetic that fits a frame of limited aspect into a window, without any GL. A
 * window wider than the limit gets a centred band of full height, and the points converted
 * afterwards are shifted by that band's left edge.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/FramePlacement.h"

namespace {

using engine::FramePlacement;
using engine::Point;

// A window size and the band expected in it; y and height need no fields, being 0 and the window's
// height in each case.
struct PlacementCase {
    int windowWidth, windowHeight;
    int x, width;
};

class FramePlacementAtWindowSizes : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(FramePlacementAtWindowSizes, AWiderWindowGetsAFullHeightBandCentredAndANarrowerOneIsFilled) {
    const PlacementCase& c = GetParam();
    FramePlacement placement;
    placement.setWidestAspect(720.0f / 1280.0f);
    placement.place(c.windowWidth, c.windowHeight);
    EXPECT_EQ(placement.x(), c.x);
    EXPECT_EQ(placement.y(), 0);
    EXPECT_EQ(placement.width(), c.width);
    EXPECT_EQ(placement.height(), c.windowHeight);
    EXPECT_EQ(placement.leavesSides(), c.width < c.windowWidth);
    // The right band is as wide as the left one, give or take the odd pixel.
    EXPECT_LE(std::abs((c.windowWidth - c.x - c.width) - c.x), 1);
}

// 1280 x 720 gives 720 * 0.5625 = 405, and half of the 875 left over is 437. For 800 x 600 the
// width of 337.5 becomes 338, leaving 231 on either side. 721 x 1280 has a single spare pixel,
// which goes to the right, so x stays 0.
INSTANTIATE_TEST_SUITE_P(Sizes, FramePlacementAtWindowSizes,
                         ::testing::Values(PlacementCase{720, 1280, 0, 720}, PlacementCase{1080, 2220, 0, 1080},
                                           PlacementCase{1280, 720, 437, 405}, PlacementCase{800, 600, 231, 338},
                                           PlacementCase{721, 1280, 0, 720}));

TEST(FramePlacement, PointsCrossBetweenWindowAndFrameAndSideBandsAreOutside) {
    FramePlacement placement;
    placement.setWidestAspect(0.5625f);
    placement.place(1280, 720);
    EXPECT_EQ(placement.toFrame(Point(437, 10)), Point(0, 10));
    EXPECT_EQ(placement.toWindow(Point(202.5f, 360)), Point(639.5f, 360));
    EXPECT_TRUE(placement.contains(Point(640, 360)));
    // The band runs from 437 to 842, so 100 and 1200 fall on the left and right sides.
    EXPECT_FALSE(placement.contains(Point(100, 360)));
    EXPECT_FALSE(placement.contains(Point(1200, 360)));
}

TEST(FramePlacement, WithoutAShapeOrAWindowTheFrameIsTheWholeWindow) {
    FramePlacement placement;
    placement.place(1280, 720);
    EXPECT_EQ(placement.width(), 1280);
    EXPECT_FALSE(placement.leavesSides());
    // A negative aspect counts as no limit, like the unset one above.
    placement.setWidestAspect(-1.0f);
    placement.place(0, 0);  // ignored: the last size holds
    EXPECT_EQ(placement.width(), 1280);
    EXPECT_EQ(placement.height(), 720);
}

}  // namespace
