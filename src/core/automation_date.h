// The automation DATE: days since 30 December 1899, with the time of day as the fraction. Free of Windows headers.
#pragma once

#include <optional>
#include <string>

namespace tavrix {

struct CalendarTime {
    int year;
    int month;
    int day_of_week;  // Sunday is 0.
    int day;
    int hour;
    int minute;
    int second;
    int millisecond;
};

// The calendar fields of a date, rounded to the millisecond. Nothing for a value outside the years 100 to 9999.
std::optional<CalendarTime> DateToSystemTime(double date);

// "YYYY-MM-DD HH:MM:SS" without quotes. The date is left out on day zero and the time at midnight, so the value 0 gives
// empty text. Nothing for a value that is no date.
std::optional<std::string> FormatSqlDate(double date);

}  // namespace tavrix
