/*
 * Splits an automation date into whole days and a time of day, adds both to day zero and reads the
 * calendar fields from the sum. FormatSqlDate builds on that result and leaves out a part that
 * says nothing.
 */
#include "core/automation_date.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace tavrix {
namespace {

constexpr double kFirstDay = -657434;  // 1 January 100
constexpr double kLastDay = 2958465;   // 31 December 9999
constexpr double kMillisecondsPerDay = 86'400'000;

}  // namespace

std::optional<CalendarTime> DateToSystemTime(double date) {
    using namespace std::chrono;
    const double whole_days = std::trunc(date);
    // The negated form also rejects NaN, for which every comparison is false.
    if (!(whole_days >= kFirstDay && whole_days <= kLastDay)) return std::nullopt;

    // The fraction counts forward from midnight even when the day is negative.
    const milliseconds time_of_day(std::llround(std::abs(date - whole_days) * kMillisecondsPerDay));
    // The value -1.25 is one day before day zero and a quarter of a day on: 29 December 1899,
    // 06:00.
    const auto instant = sys_days(1899y / December / 30) + days(static_cast<int>(whole_days)) + time_of_day;
    // The day is taken from the sum because rounding can reach the next midnight: 0.999999999999
    // becomes 86,400,000 milliseconds, which is 31 December at 00:00 and not hour 24.
    const sys_days midnight = floor<days>(instant);
    const year_month_day calendar(midnight);
    const hh_mm_ss clock(instant - midnight);
    return CalendarTime{
        .year = static_cast<int>(calendar.year()),
        .month = static_cast<int>(static_cast<unsigned>(calendar.month())),
        .day_of_week = static_cast<int>(weekday(midnight).c_encoding()),
        .day = static_cast<int>(static_cast<unsigned>(calendar.day())),
        .hour = static_cast<int>(clock.hours().count()),
        .minute = static_cast<int>(clock.minutes().count()),
        .second = static_cast<int>(clock.seconds().count()),
        .millisecond = static_cast<int>(clock.subseconds().count()),
    };
}

std::optional<std::string> FormatSqlDate(double date) {
    const auto time = DateToSystemTime(date);
    if (!time) return std::nullopt;

    std::string text;
    char part[40];
    if (time->year != 1899 || time->month != 12 || time->day != 30) {
        std::snprintf(part, sizeof part, "%04d-%02d-%02d", time->year, time->month, time->day);
        text = part;
    }
    // Milliseconds are dropped, so a time below one second counts as midnight. The value 0.5 gives
    // "12:00:00".
    if (time->hour != 0 || time->minute != 0 || time->second != 0) {
        std::snprintf(part, sizeof part, "%02d:%02d:%02d", time->hour, time->minute, time->second);
        if (!text.empty()) text += ' ';
        text += part;
    }
    return text;
}

}  // namespace tavrix
