#pragma once

#include <cstdint>
#include <ctime>
#include <string>

/// Dates and clock texts, and calendar questions in UTC or local time. t is seconds since the
/// Unix epoch (64-bit); "now" is `NumberUtil::getCurrentTime()`.
class TimeUtil {
public:
    /// The standard local-time conversion (mktime) of a broken-down time.
    static std::int64_t tmToTime(struct tm fields);
    /// `tmToTime` of 8 June 2017, 01:01:01.
    static std::int64_t outputTime();
    /// UTC date text: "January 5" for day and month alone, else the chosen parts in the order
    /// day, month, year ("5 January 2017"); "?" for a month that cannot be named.
    static std::string timeToDateString(std::int64_t t, bool day, bool month, bool year, bool fullMonthNames);
    /// UTC "hh:mm".
    static std::string timeToTimeString(std::int64_t t);
    static int getHour();
    /// 0 for Sunday.
    static int getDayOfWeek();
    /// Local day of the year (from 0) / 7.
    static int getWeekOfYear();
    static struct tm getLocalTimeInfo();
    static int getLocalDayOfWeek();
    /// Now plus the local zone's offset from UTC, so its UTC breakdown shows the local clock.
    static std::int64_t getLocalTime();
    static std::int64_t convertToLocalTime(std::int64_t t);
    static std::int64_t getLocalTimeUntilTomorrow();
    static std::int64_t getSecondsUntil8AM();
    /// Whole days from today's UTC weekday to Tuesday, in seconds (0 on a Tuesday).
    static std::int64_t getSecondsUntilThisTuesday();
    static std::int64_t getSecondsUntilNextTuesday();

    static const char* const FULL_MONTH_NAMES[14];
    static const char* const SHORT_MONTH_NAMES[14];
};
