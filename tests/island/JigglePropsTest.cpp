/*
 * Checks how far a prop is thrown by a jiggle: the offset depends on its strength and on the
 * distance from its home to the jiggle's origin, and a separate weight depends on the window.
 */
#include <gtest/gtest.h>

#include "island/JiggleProps.h"

namespace {

TEST(JigglePropsTest, offsetFallsFromTheOriginToNothingBeyondTheReach) {
    // Halfway to the reach of 180 the offset is still 8.4, or 0.6 of the full 14, where a straight
    // line would give 7.
    const struct {
        float away;
        float scale;
    } cases[] = {{0.0f, 14.0f}, {90.0f, 8.4f}, {180.0f, 0.0f}, {400.0f, 0.0f}};
    for (const auto& c : cases) {
        JiggleProps props(engine::Point(100.0f, 100.0f));
        props.strength = 1.0f;
        props.setJiggleOrigin(engine::Point(100.0f + c.away, 100.0f));
        EXPECT_NEAR(props.getOffsetScale(1.0f), c.scale, 1e-4) << c.away;
    }
}

TEST(JigglePropsTest, distanceIsCachedUntilTheOriginMoves) {
    JiggleProps props(engine::Point(0.0f, 0.0f));
    props.setJiggleOrigin(engine::Point(3.0f, 4.0f));
    EXPECT_FLOAT_EQ(props.getDist(), 5.0f);
    props.home = engine::Point(100.0f, 0.0f);  // a cached distance ignores a moved home
    EXPECT_FLOAT_EQ(props.getDist(), 5.0f);
    props.setJiggleOrigin(engine::Point(100.0f, 6.0f));
    EXPECT_FLOAT_EQ(props.getDist(), 6.0f);
}

TEST(JigglePropsTest, aHitEnemyShakesFiveTimesHarder) {
    JiggleProps props(engine::Point(0.0f, 0.0f));
    props.strength = 5.0f;
    props.setJiggleOrigin(engine::Point(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(props.getOffsetScale(1.0f), 70.0f);
    // The strength decays by a tenth a frame; it dies out after about 107 frames.
    int frames = 0;
    // 70 shrinking by a tenth a frame first drops below 0.001 at frame 106. The cap of 1000 ends
    // the loop should the strength stop decaying.
    while (props.getOffsetScale(1.0f) >= 0.001f && frames < 1000) {
        props.strength *= JiggleProps::DECAY;
        ++frames;
    }
    EXPECT_NEAR(frames, 107, 2);
}

// The weight is held between 0.5 and 1, so 4 gives the same as 2, and a zero input gives 1.
TEST(JigglePropsTest, windowWeightRunsFromHalfOnLargeWindowsToOneOnSmallOnes) {
    EXPECT_FLOAT_EQ(JiggleProps::getWindowWeight(2.0f), 0.5f);
    EXPECT_FLOAT_EQ(JiggleProps::getWindowWeight(4.0f), 0.5f);
    EXPECT_FLOAT_EQ(JiggleProps::getWindowWeight(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(JiggleProps::getWindowWeight(1.0f), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(JiggleProps::getWindowWeight(0.0f), 1.0f);
}

}  // namespace
