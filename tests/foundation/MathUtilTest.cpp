#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/base/AutoreleasePool.h"
#include "foundation/BigNumber.h"
#include "foundation/EaseUtil.h"
#include "foundation/MathUtil.h"

namespace {

struct Point {
    float x;
    float y;
};

TEST(MathUtilBasics, StandardFunctionsAndClamps) {
    EXPECT_EQ(MathUtil::round(2.5f), 3.0f);
    EXPECT_EQ(MathUtil::round(-2.5f), -3.0f);
    EXPECT_EQ(MathUtil::floor(-0.5f), -1.0f);
    EXPECT_EQ(MathUtil::ceil(0.1f), 1.0f);
    EXPECT_EQ(MathUtil::abs(-3.0f), 3.0f);
    EXPECT_EQ(MathUtil::pow(2.0f, 10.0f), 1024.0f);
    EXPECT_EQ(MathUtil::clamp(0.0, 1.0, 2.0), 1.0);
    EXPECT_EQ(MathUtil::clamp(0.0, 1.0, -1.0), 0.0);
    EXPECT_EQ(MathUtil::clamp(0.0, 1.0, 0.5), 0.5);
    EXPECT_EQ(MathUtil::max(1.0, 2.0), 2.0);
    EXPECT_EQ(MathUtil::min(1.0, 2.0), 1.0);
    // Equal arguments answer the first: visible with the zeros' signs.
    EXPECT_TRUE(std::signbit(MathUtil::max(-0.0, 0.0)));
    EXPECT_TRUE(std::signbit(MathUtil::min(-0.0, 0.0)));
    EXPECT_FLOAT_EQ(MathUtil::deg2rad(90.0f), MathUtil::PI / 2);
    EXPECT_FLOAT_EQ(MathUtil::rad2deg(MathUtil::PI), 180.0f);
    EXPECT_FLOAT_EQ(MathUtil::distanceBetweenPoints(Point{0, 0}, Point{3, 4}), 5.0f);
}

TEST(MathUtilBasics, ClampsLargeNumbersIntoANewNumber) {
    BigNumber* low = BigNumber::create("1K");
    BigNumber* high = BigNumber::create("1M");
    BigNumber* value = BigNumber::create("5B");
    BigNumber* clamped = MathUtil::clamp(low, high, value);
    ASSERT_NE(clamped, nullptr);
    EXPECT_NE(clamped, high);
    EXPECT_TRUE(clamped->equals(high));
    EXPECT_TRUE(value->equals(BigNumber::create("5B")));
}

TEST(MathUtilRandom, StaysInTheUnitInterval) {
    for (int i = 0; i < 1000; ++i) {
        float r = MathUtil::random();
        EXPECT_GE(r, 0.0f);
        EXPECT_LE(r, 1.0f);
    }
}

TEST(MathUtilAngles, BringsDifferencesIntoHalfATurn) {
    const double turn = 6.283185307179586;
    struct Case { float a, b; double diff; };
    const Case cases[] = {{0, 7, 7 - turn}, {0, 1, 1}, {0, -7, -7 + turn}, {3, -3, -6 + turn}, {0, 20, 20 - 3 * turn}};
    for (const Case& c : cases) {
        EXPECT_NEAR(MathUtil::radianDiff(c.a, c.b), c.diff, 1e-5) << c.a << " " << c.b;
        EXPECT_NEAR(MathUtil::radianAverage(c.a, c.b), c.a + c.diff, 1e-5) << c.a << " " << c.b;
    }
    // Differences that turn-by-turn stepping would never finish.
    EXPECT_EQ(MathUtil::radianDiff(0, std::numeric_limits<float>::infinity()), 0.0f);
    float huge = MathUtil::radianDiff(0, 3e30f);
    EXPECT_LE(std::fabs(huge), 3.1415927f);
    EXPECT_EQ(MathUtil::radianDiff(0, std::nanf("")), 0.0f);
}

TEST(EaseUtilCurves, StartAtBAndHitTheirKnownPoints) {
    using Curve = float (*)(float, float, float, float);
    const Curve curves[] = {EaseUtil::quadraticIn, EaseUtil::quadraticInOut, EaseUtil::cubicIn,
                            EaseUtil::cubicInOut, EaseUtil::quarticIn, EaseUtil::quarticOut,
                            EaseUtil::quarticInOut, EaseUtil::quinticInOut, EaseUtil::sineIn,
                            EaseUtil::sineInOut, EaseUtil::exponentialOut};
    for (Curve curve : curves) {
        EXPECT_NEAR(curve(0, 3, 10, 2), 3.0f, 1e-5);
    }
    const Curve fullAtEnd[] = {EaseUtil::quadraticIn, EaseUtil::quadraticInOut, EaseUtil::cubicIn,
                               EaseUtil::cubicInOut, EaseUtil::quarticIn, EaseUtil::quarticOut,
                               EaseUtil::quarticInOut, EaseUtil::quinticInOut, EaseUtil::sineIn,
                               EaseUtil::sineInOut};
    for (Curve curve : fullAtEnd) EXPECT_NEAR(curve(2, 3, 10, 2), 13.0f, 1e-4);
    EXPECT_FLOAT_EQ(EaseUtil::quadraticInOut(1, 3, 10, 2), 8.0f);
    EXPECT_FLOAT_EQ(EaseUtil::cubicInOut(2, 3, 10, 2), 13.0f);
    EXPECT_FLOAT_EQ(EaseUtil::exponentialOut(2, 0, 1, 2), 1.0f - 1.0f / 1024.0f);
    EXPECT_FLOAT_EQ(EaseUtil::quadraticIn(1, 0, 8, 2), 2.0f);
    EXPECT_FLOAT_EQ(EaseUtil::cubicIn(1, 0, 8, 2), 1.0f);
    EXPECT_FLOAT_EQ(EaseUtil::quarticOut(1, 0, 16, 2), 15.0f);
    EXPECT_FLOAT_EQ(EaseUtil::quinticInOut(0.5f, 0, 64, 2), 1.0f);
    EXPECT_FLOAT_EQ(EaseUtil::sineInOut(1, 0, 2, 2), 1.0f);
    EXPECT_FLOAT_EQ(EaseUtil::fryerTween(10, 20, 0.25f), 17.5f);
}

}  // namespace
