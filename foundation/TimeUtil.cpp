/*
 * Breaks epoch seconds into calendar fields and builds date texts, clock texts and waiting times
 * from them. Two private helpers do the breakdown, one in UTC and one in local time, and which of
 * them a method asks decides whose midnight and weekday it means. Nothing is cached: questions
 * about the present read the current time again on each call.
 */
#include "foundation/TimeUtil.h"

#include "foundation/NumberUtil.h"

// tm_mon runs from 0 to 11 while January stands at index 1, so lookups add 1; the empty ends keep
// indices 0 and 13 readable.
const char* const TimeUtil::FULL_MONTH_NAMES[14] = {
    "", "January", "February", "March", "April", "May", "June", "July", "August", "September",
    "October", "November", "December", ""};
const char* const TimeUtil::SHORT_MONTH_NAMES[14] = {
    "", "Jan.", "Feb.", "Mar.", "Apr.", "May.", "June", "July", "Aug.", "Sept.", "Oct.", "Nov.",
    "Dec.", ""};

namespace {

struct tm utcFields(std::int64_t t) {
    time_t seconds = static_cast<time_t>(t);
    struct tm fields {};
    gmtime_r(&seconds, &fields);
    return fields;
}

struct tm localFields(std::int64_t t) {
    time_t seconds = static_cast<time_t>(t);
    struct tm fields {};
    localtime_r(&seconds, &fields);
    return fields;
}

// Seconds east of UTC at the moment t itself, daylight saving included: 7200 for a zone two hours
// ahead, -18000 for one five hours behind.
std::int64_t zoneOffset(std::int64_t t) { return static_cast<std::int64_t>(localFields(t).tm_gmtoff); }

}  // namespace

// The fields come by value, so the normalising that mktime does on its argument never reaches the
// caller.
std::int64_t TimeUtil::tmToTime(struct tm fields) { return static_cast<std::int64_t>(mktime(&fields)); }

std::int64_t TimeUtil::outputTime() {
    struct tm fields {};
    fields.tm_year = 2017 - 1900;
    fields.tm_mon = 5;
    fields.tm_mday = 8;
    fields.tm_hour = 1;
    fields.tm_min = 1;
    fields.tm_sec = 1;
    // A negative value lets mktime decide whether daylight saving applied on that date.
    fields.tm_isdst = -1;
    return tmToTime(fields);
}

std::string TimeUtil::timeToDateString(std::int64_t t, bool day, bool month, bool year, bool fullMonthNames) {
    struct tm fields = utcFields(t);
    const char* const* names = fullMonthNames ? FULL_MONTH_NAMES : SHORT_MONTH_NAMES;
    std::string monthName = fields.tm_mon >= 0 && fields.tm_mon <= 11 ? names[fields.tm_mon + 1] : "?";
    // Only this combination puts the month first; for t = 0 with full names it gives "January 1",
    // while adding the year gives "1 January 1970".
    if (day && month && !year) return monthName + " " + std::to_string(fields.tm_mday);
    std::string text;
    if (day) text += std::to_string(fields.tm_mday);
    if (month) {
        if (!text.empty()) text += ' ';
        text += monthName;
    }
    if (year) {
        if (!text.empty()) text += ' ';
        text += std::to_string(fields.tm_year + 1900);
    }
    return text;
}

std::string TimeUtil::timeToTimeString(std::int64_t t) {
    struct tm fields = utcFields(t);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", fields.tm_hour, fields.tm_min);
    return buffer;
}

int TimeUtil::getHour() { return utcFields(NumberUtil::getCurrentTime()).tm_hour; }

int TimeUtil::getDayOfWeek() { return utcFields(NumberUtil::getCurrentTime()).tm_wday; }

int TimeUtil::getWeekOfYear() { return localFields(NumberUtil::getCurrentTime()).tm_yday / 7; }

struct tm TimeUtil::getLocalTimeInfo() { return localFields(NumberUtil::getCurrentTime()); }

int TimeUtil::getLocalDayOfWeek() {
    int day = getLocalTimeInfo().tm_wday % 7;
    return day < 0 ? day + 7 : day;
}

std::int64_t TimeUtil::getLocalTime() { return convertToLocalTime(NumberUtil::getCurrentTime()); }

std::int64_t TimeUtil::convertToLocalTime(std::int64_t t) { return t + zoneOffset(t); }

std::int64_t TimeUtil::getLocalTimeUntilTomorrow() {
    struct tm fields = getLocalTimeInfo();
    // Ranges from 86400 at local midnight down to 1 at 23:59:59.
    return 86400 - (fields.tm_hour * 3600 + fields.tm_min * 60 + fields.tm_sec);
}

std::int64_t TimeUtil::getSecondsUntil8AM() {
    std::int64_t now = NumberUtil::getCurrentTime();
    struct tm fields = utcFields(now);
    int hour = fields.tm_hour;
    fields.tm_hour = 8;
    fields.tm_min = 0;
    fields.tm_sec = 0;
    fields.tm_isdst = 0;
    std::int64_t target = tmToTime(fields);
    return target - now + (hour >= 8 ? 86400 : 0);
}

std::int64_t TimeUtil::getSecondsUntilThisTuesday() {
    // Indexed by weekday from Sunday: Monday gives 1 day, Tuesday 0 and Wednesday 6.
    static const int daysUntilTuesday[7] = {2, 1, 0, 6, 5, 4, 3};
    return 86400LL * daysUntilTuesday[getDayOfWeek()];
}

std::int64_t TimeUtil::getSecondsUntilNextTuesday() { return getSecondsUntilThisTuesday() + 604800; }
