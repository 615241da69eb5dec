#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "foundation/MathUtil.h"
#include "foundation/NumberUtil.h"

namespace {

struct Point {
    float x;
    float y;
};

struct Color {
    std::uint8_t r, g, b;
};

class NumberUtilClock : public ::testing::Test {
protected:
    void TearDown() override { NumberUtil::useRealTime(); }
};

TEST_F(NumberUtilClock, IsSixtyFourBitAndHasATestSeam) {
    NumberUtil::setFixedTime(4102444800LL);  // 2100-01-01, past the 32-bit wrap
    EXPECT_EQ(NumberUtil::getCurrentTime(), 4102444800LL);
    EXPECT_EQ(NumberUtil::generateTimeString(), "4102444800");
    NumberUtil::useRealTime();
    EXPECT_GT(NumberUtil::getCurrentTime(), 1700000000LL);
}

class NumberUtilDates : public ::testing::Test {
protected:
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        hadZone_ = zone != nullptr;
        if (zone) savedZone_ = zone;
    }
    void TearDown() override {
        if (hadZone_) setenv("TZ", savedZone_.c_str(), 1); else unsetenv("TZ");
        tzset();
    }
    static void useZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    bool hadZone_ = false;
    std::string savedZone_;
};

TEST_F(NumberUtilDates, FormatsLocalTimeIntoThirtyBytes) {
    useZone("UTC0");
    EXPECT_EQ(NumberUtil::getDateFromTimestampWithFormat(0, "%Y-%m-%d %H:%M"), "1970-01-01 00:00");
    EXPECT_EQ(NumberUtil::getDateFromTimestampWithFormat(4102444800LL, "%Y"), "2100");
    useZone("EST5");
    EXPECT_EQ(NumberUtil::getDateFromTimestampWithFormat(0, "%Y-%m-%d %H:%M"), "1969-12-31 19:00");
    // 29 characters fit, 30 do not.
    EXPECT_EQ(NumberUtil::getDateFromTimestampWithFormat(0, "%Y%Y%Y%Y%Y%Y%Y-").size(), 29u);
    EXPECT_EQ(NumberUtil::getDateFromTimestampWithFormat(0, "%Y%Y%Y%Y%Y%Y%Y--"), "");
    EXPECT_EQ(NumberUtil::getDateFromTimestampWithFormat(0, nullptr), "");
}

void expectVersion4(const std::string& uuid) {
    ASSERT_EQ(uuid.size(), 36u);
    EXPECT_EQ(uuid[14], '4');
    EXPECT_NE(std::string("89ab").find(uuid[19]), std::string::npos) << uuid;
    for (std::size_t i = 0; i < uuid.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            EXPECT_EQ(uuid[i], '-');
        } else {
            EXPECT_NE(std::string("0123456789abcdef").find(uuid[i]), std::string::npos) << uuid;
        }
    }
}

TEST(NumberUtilIdentifiers, AreRandomVersion4Uuids) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        std::string uuid = NumberUtil::generateUUID();
        expectVersion4(uuid);
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 50u);
}

TEST(NumberUtilIdentifiers, FallBackWhenTheRandomDeviceCannotBeRead) {
    unsigned char first[16];
    unsigned char second[16];
    std::fill(first, first + 16, 0xAA);
    std::fill(second, second + 16, 0xAA);
    EXPECT_TRUE(NumberUtil::readRandomBytes(first, 16, "/nonexistent/urandom"));
    EXPECT_TRUE(NumberUtil::readRandomBytes(second, 16, nullptr));
    EXPECT_NE(std::vector<unsigned char>(first, first + 16), std::vector<unsigned char>(16, 0xAA));
    EXPECT_NE(std::vector<unsigned char>(first, first + 16), std::vector<unsigned char>(second, second + 16));
}

TEST(NumberUtilTimes, FormatScoresAndDurations) {
    struct Case { std::string actual; const char* expected; };
    const Case cases[] = {
        {NumberUtil::formatTimeScore(6000), "1:00.00"},
        {NumberUtil::formatTimeScore(360000), "1:00:00.00"},
        {NumberUtil::formatTimeScore(12345), "2:03.45"},
        {NumberUtil::formatTimeScore(-150), "0:01.50"},
        {NumberUtil::formatTimeScoreFlexible(150, "+"), "+1.50"},
        {NumberUtil::formatTimeScoreFlexible(0, "+"), "0.00"},
        {NumberUtil::formatTimeScoreFlexible(-6150, "+"), "-1:01.50"},
        {NumberUtil::formatTimeScoreFlexible(366000, ""), "1:01:00.00"},
        {NumberUtil::formatTimeScoreSeconds(45, false, false), "45"},
        {NumberUtil::formatTimeScoreSeconds(3600, false, true), "01:00:00"},
        {NumberUtil::formatTimeScoreSeconds(3600, false, false), "1:00:00"},
        {NumberUtil::formatTimeScoreSeconds(65, true, false), "0:01:05"},
        {NumberUtil::formatTimeScoreSeconds(-90, false, false), "-1:30"},
        {NumberUtil::formatTimeScoreMinutesSeconds(3700), "1:40"},
        {NumberUtil::formatTimeScoreMinutesSeconds(-5), "-0:05"},
        {NumberUtil::formatTimeScoreHoursMinutesSeconds(90061), "25:01:01"},
        {NumberUtil::formatTimeScoreHoursMinutes(90061), "25:01"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(NumberUtilTexts, GroupMoneyAndNameRanks) {
    struct Case { long value; const char* text; };
    const Case cases[] = {{1000, "1,000"}, {100, "100"}, {999, "999"}, {1234567, "1,234,567"}, {0, "0"},
                          {-1234, "-1,234"}, {-100, "-100"}, {123456, "123,456"}};
    for (const Case& c : cases) EXPECT_EQ(NumberUtil::formatMoneyScore(c.value), c.text);
    const char* ranks[] = {"", "1st", "2nd", "3rd", "4th", "5th", "6th", ""};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(NumberUtil::formatPosition(i), ranks[i]) << i;
}

TEST(NumberUtilTexts, WriteFloatsInBase36AndReadThemBack) {
    struct Case { float value; const char* text; };
    const Case cases[] = {{1.5f, "15o"}, {0.0f, "0"}, {-1.5f, "-15o"}, {0.001f, "1"}, {36.0f, "rs0"}};
    for (const Case& c : cases) {
        EXPECT_EQ(NumberUtil::floatToString(c.value), c.text) << c.value;
        EXPECT_FLOAT_EQ(NumberUtil::stringToFloat(c.text), c.value) << c.text;
    }
    EXPECT_FLOAT_EQ(NumberUtil::stringToFloat("15O"), 1.5f);
    EXPECT_FLOAT_EQ(NumberUtil::stringToFloat("15o!zz"), 1.5f);
    EXPECT_EQ(NumberUtil::floatToString(std::nanf("")), "0");
    EXPECT_EQ(NumberUtil::floatToString(1e30f), NumberUtil::floatToString(2147483.647f));
}

TEST(NumberUtilConversions, FramesVectorsAndAngles) {
    EXPECT_EQ(NumberUtil::framesToHundredthsOfASecond(60), 100);
    EXPECT_EQ(NumberUtil::framesToHundredthsOfASecond(1), 1);
    const int values[] = {3, 1, 4, -1, 5};
    EXPECT_EQ(NumberUtil::toVector(values), (std::vector<int>{3, 1, 4}));
    EXPECT_TRUE(NumberUtil::toVector(nullptr).empty());
    std::vector<int> many(300, 7);
    EXPECT_EQ(NumberUtil::toVector(many.data()).size(), 256u);
    EXPECT_FLOAT_EQ(NumberUtil::capRadians(4.0f), 4.0f - 6.2831855f);
    EXPECT_FLOAT_EQ(NumberUtil::capRadians(-4.0f), -4.0f + 6.2831855f);
    EXPECT_FLOAT_EQ(NumberUtil::capRadians(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(NumberUtil::radianDiff(3.0f, -3.0f), -6.0f + 6.2831855f);
    EXPECT_FLOAT_EQ(NumberUtil::deg2Rad(180.0f), 3.1415927f);
    EXPECT_FLOAT_EQ(NumberUtil::rad2Deg(3.1415927f), 180.0f);
}

TEST(NumberUtilGeometry, TellsWhichSideOfALineAPointIs) {
    EXPECT_TRUE(NumberUtil::isPointLeftOfLine(Point{0, 1}, Point{0, 0}, Point{1, 0}));
    EXPECT_FALSE(NumberUtil::isPointLeftOfLine(Point{0, -1}, Point{0, 0}, Point{1, 0}));
    EXPECT_FALSE(NumberUtil::isPointLeftOfLine(Point{2, 0}, Point{0, 0}, Point{1, 0}));
    EXPECT_TRUE(NumberUtil::isPointLeftOfLine(b2Vec2(0, 1), b2Vec2(0, 0), b2Vec2(1, 0)));
}

TEST(NumberUtilColours, ConvertBetweenHsvAndRgb) {
    struct Case { _kColorHSV hsv; Color rgb; };
    const Case cases[] = {
        {{0.0f, 1.0f, 1.0f}, {255, 0, 0}},
        {{1.0f / 3, 1.0f, 1.0f}, {0, 255, 0}},
        {{2.0f / 3, 1.0f, 1.0f}, {0, 0, 255}},
        {{0.0f, 0.0f, 1.0f}, {255, 255, 255}},
        {{0.5f, 1.0f, 0.5f}, {0, 127, 127}},
        {{-0.5f, 2.0f, 1.0f}, {0, 255, 255}},
    };
    for (const Case& c : cases) {
        Color rgb = NumberUtil::HSVtoRGB(c.hsv);
        EXPECT_EQ(rgb.r, c.rgb.r) << c.hsv.h;
        EXPECT_EQ(rgb.g, c.rgb.g) << c.hsv.h;
        EXPECT_EQ(rgb.b, c.rgb.b) << c.hsv.h;
    }
    _kColorHSV blue = NumberUtil::RGBtoHSV(Color{0, 0, 255});
    EXPECT_FLOAT_EQ(blue.h, 2.0f / 3);
    EXPECT_FLOAT_EQ(blue.s, 1.0f);
    EXPECT_FLOAT_EQ(blue.v, 1.0f);
    _kColorHSV grey = NumberUtil::RGBtoHSV(Color{51, 51, 51});
    EXPECT_EQ(grey.h, 0.0f);
    EXPECT_EQ(grey.s, 0.0f);
    EXPECT_FLOAT_EQ(grey.v, 0.2f);
    _kColorHSV black = NumberUtil::RGBtoHSV(Color{0, 0, 0});
    EXPECT_EQ(black.s, 0.0f);
    _kColorHSV magenta = NumberUtil::RGBtoHSV(Color{255, 0, 128});
    EXPECT_NEAR(magenta.h, (360.0f - 30.1176f) / 360.0f, 1e-4);
}

TEST(NumberUtilShuffle, RepeatsForASeedAndKeepsTheElements) {
    const std::vector<int> input = {1, 2, 3, 4, 5};
    std::vector<int> first = input;
    NumberUtil::shuffle(first, 7);
    for (int i = 0; i < 5; ++i) {
        std::vector<int> again = input;
        NumberUtil::shuffle(again, 7);
        EXPECT_EQ(again, first);
    }
    // Pinned so every device makes the same permutation for seed 7.
    EXPECT_EQ(first, (std::vector<int>{3, 2, 1, 5, 4}));
    std::vector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, input);
    std::set<std::vector<int>> outcomes;
    for (int i = 0; i < 30; ++i) {
        std::vector<int> v = input;
        NumberUtil::shuffle(v, -1);
        outcomes.insert(v);
    }
    EXPECT_GT(outcomes.size(), 1u);
    std::vector<Point> points = {{1, 1}, {2, 2}, {3, 3}};
    NumberUtil::shuffle(points);
    EXPECT_EQ(points.size(), 3u);
    float sum = 0;
    for (const Point& p : points) sum += p.x;
    EXPECT_EQ(sum, 6.0f);
}

// A replayed run: every random source of the game draws the same values again from the same seed,
// and other values from another.
TEST(NumberUtilReplaySeed, EveryRandomSourceRepeatsForTheSameSeed) {
    struct Draws {
        std::string uuid;
        std::vector<int> rands;
        std::vector<float> uniforms;
        std::vector<int> shuffled;
        std::int64_t clockSeed = 0;
        bool operator==(const Draws& o) const {
            return uuid == o.uuid && rands == o.rands && uniforms == o.uniforms && shuffled == o.shuffled &&
                   clockSeed == o.clockSeed;
        }
    };
    NumberUtil::setFixedTime(1767261600);
    const auto draw = [](std::uint32_t seed) {
        NumberUtil::setReplaySeed(seed);
        Draws d;
        d.uuid = NumberUtil::generateUUID();
        for (int i = 0; i < 4; ++i) d.rands.push_back(std::rand());
        for (int i = 0; i < 4; ++i) d.uniforms.push_back(MathUtil::random());
        d.shuffled = {1, 2, 3, 4, 5, 6, 7, 8};
        NumberUtil::shuffle(d.shuffled, -1);
        d.clockSeed = NumberUtil::clockSeed();
        return d;
    };
    const Draws first = draw(7);
    EXPECT_TRUE(draw(7) == first);
    const Draws other = draw(8);
    EXPECT_NE(other.uuid, first.uuid);
    EXPECT_NE(other.rands, first.rands);
    EXPECT_NE(other.uniforms, first.uniforms);
    EXPECT_EQ(first.clockSeed, 1767261600 + 7);
    expectVersion4(first.uuid);

    NumberUtil::useSystemRandomness();
    NumberUtil::useRealTime();
    EXPECT_NE(NumberUtil::generateUUID(), NumberUtil::generateUUID());
    EXPECT_NEAR(static_cast<double>(NumberUtil::clockSeed()), static_cast<double>(std::time(nullptr)), 2.0);
}

}  // namespace
