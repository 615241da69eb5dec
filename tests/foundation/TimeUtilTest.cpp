#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "foundation/NumberUtil.h"
#include "foundation/TimeUtil.h"

namespace {

constexpr std::int64_t kTuesday = 1704153600;  // 2024-01-02 00:00 UTC
constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 86400;

// Pins the clock and the local zone, and puts both back afterwards.
class TimeUtilFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        hadZone_ = zone != nullptr;
        if (zone) savedZone_ = zone;
        useZone("UTC0");
    }
    void TearDown() override {
        if (hadZone_) setenv("TZ", savedZone_.c_str(), 1); else unsetenv("TZ");
        tzset();
        NumberUtil::useRealTime();
    }
    static void useZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    bool hadZone_ = false;
    std::string savedZone_;
};

TEST_F(TimeUtilFixture, WritesUtcDates) {
    struct Case { std::int64_t t; bool day, month, year, full; const char* text; };
    const Case cases[] = {
        {0, true, true, true, true, "1 January 1970"},
        {0, true, true, true, false, "1 Jan. 1970"},
        {1504569600, true, true, true, false, "5 Sept. 2017"},
        {1504569600, true, true, false, true, "September 5"},
        {1496880000, true, true, false, false, "June 8"},
        {1496880000, false, true, true, true, "June 2017"},
        {1496880000, true, false, false, true, "8"},
        {1496880000, false, false, true, true, "2017"},
        {1496880000, false, false, false, true, ""},
        {4102444800LL, true, true, true, true, "1 January 2100"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeUtil::timeToDateString(c.t, c.day, c.month, c.year, c.full), c.text) << c.t;
    }
    EXPECT_EQ(TimeUtil::timeToTimeString(3661), "01:01");
    EXPECT_EQ(TimeUtil::timeToTimeString(kDay - 60), "23:59");
}

TEST_F(TimeUtilFixture, ConvertsBrokenDownLocalTimes) {
    EXPECT_EQ(TimeUtil::outputTime(), 1496883661);
    useZone("EST5");
    EXPECT_EQ(TimeUtil::outputTime(), 1496883661 + 5 * kHour);
    struct tm fields {};
    fields.tm_year = 70;
    fields.tm_mday = 1;
    EXPECT_EQ(TimeUtil::tmToTime(fields), 5 * kHour);
}

TEST_F(TimeUtilFixture, CountsDaysToTuesdayInUtc) {
    const std::int64_t expected[] = {0, 6, 5, 4, 3, 2, 1};  // from Tuesday on
    for (int day = 0; day < 7; ++day) {
        NumberUtil::setFixedTime(kTuesday + day * kDay + 13 * kHour);
        EXPECT_EQ(TimeUtil::getSecondsUntilThisTuesday(), expected[day] * kDay) << day;
        EXPECT_EQ(TimeUtil::getSecondsUntilNextTuesday(), expected[day] * kDay + 604800) << day;
        EXPECT_EQ(TimeUtil::getDayOfWeek(), (2 + day) % 7) << day;
    }
}

TEST_F(TimeUtilFixture, AnswersUtcAndLocalQuestions) {
    useZone("EST5");
    NumberUtil::setFixedTime(kTuesday + 3 * kHour);  // Monday 22:00 local
    EXPECT_EQ(TimeUtil::getHour(), 3);
    EXPECT_EQ(TimeUtil::getDayOfWeek(), 2);
    EXPECT_EQ(TimeUtil::getLocalDayOfWeek(), 1);
    EXPECT_EQ(TimeUtil::getLocalTimeInfo().tm_hour, 22);
    EXPECT_EQ(TimeUtil::getLocalTime(), kTuesday + 3 * kHour - 5 * kHour);
    EXPECT_EQ(TimeUtil::convertToLocalTime(0), -5 * kHour);
    EXPECT_EQ(TimeUtil::getLocalTimeUntilTomorrow(), 2 * kHour);
    NumberUtil::setFixedTime(1709251200 + 12 * kHour);  // 2024-03-01: day 60 of the year
    EXPECT_EQ(TimeUtil::getWeekOfYear(), 8);
}

TEST_F(TimeUtilFixture, CountsSecondsUntilEight) {
    NumberUtil::setFixedTime(kTuesday + 6 * kHour);
    EXPECT_EQ(TimeUtil::getSecondsUntil8AM(), 2 * kHour);
    NumberUtil::setFixedTime(kTuesday + 9 * kHour);
    EXPECT_EQ(TimeUtil::getSecondsUntil8AM(), 23 * kHour);
    // The target reads the UTC fields as local time.
    useZone("EST5");
    NumberUtil::setFixedTime(kTuesday + 6 * kHour);
    EXPECT_EQ(TimeUtil::getSecondsUntil8AM(), 7 * kHour);
}

TEST(TimeUtilMonths, NameEveryMonth) {
    EXPECT_STREQ(TimeUtil::FULL_MONTH_NAMES[0], "");
    EXPECT_STREQ(TimeUtil::FULL_MONTH_NAMES[9], "September");
    EXPECT_STREQ(TimeUtil::SHORT_MONTH_NAMES[6], "June");
    EXPECT_STREQ(TimeUtil::SHORT_MONTH_NAMES[7], "July");
    EXPECT_STREQ(TimeUtil::SHORT_MONTH_NAMES[5], "May.");
    EXPECT_STREQ(TimeUtil::SHORT_MONTH_NAMES[13], "");
}

}  // namespace
