#include "core/http_date.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/ascii.h"

namespace tavrix {
namespace {

using namespace std::chrono;

constexpr std::array<const char*, 7> kDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// What follows the day name. Y, D, h, m and s stand for the digits of a field, M for a letter of the month's name and
// d for a digit of the day that may be a blank. Anything may come after a pattern.
constexpr std::array<std::string_view, 3> kPatterns = {
    "DD MMM YYYY hh:mm:ss ",
    "DD-MMM-YY hh:mm:ss ",
    "MMM dD hh:mm:ss YYYY",
};

struct DateFields {
    int year = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::string month;

    int* NumberFor(char symbol) {
        switch (symbol) {
            case 'Y':
                return &year;
            case 'D':
            case 'd':
                return &day;
            case 'h':
                return &hour;
            case 'm':
                return &minute;
            case 's':
                return &second;
            default:
                return nullptr;
        }
    }
};

std::optional<DateFields> Match(std::string_view pattern, std::string_view text) {
    if (text.size() < pattern.size()) return std::nullopt;
    DateFields fields;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i] == 'd' && text[i] == ' ' ? '0' : text[i];
        if (int* number = fields.NumberFor(pattern[i])) {
            if (!IsAsciiDigit(c)) return std::nullopt;
            *number = *number * 10 + (c - '0');
        } else if (pattern[i] == 'M') {
            fields.month += c;
        } else if (pattern[i] != c) {
            return std::nullopt;
        }
    }
    if (std::ranges::count(pattern, 'Y') == 2) fields.year += fields.year < 70 ? 2000 : 1900;
    return fields;
}

std::optional<HttpDate> ToDate(const DateFields& fields) {
    // An unknown name gives month 13, which no date has.
    const auto number = std::find(kMonthNames.begin(), kMonthNames.end(), fields.month) - kMonthNames.begin() + 1;
    const year_month_day date = year(fields.year) / month(static_cast<unsigned>(number)) / fields.day;
    if (!date.ok() || fields.hour > 23 || fields.minute > 59 || fields.second > 61) return std::nullopt;
    return HttpDate{date, fields.hour, fields.minute, fields.second};
}

}  // namespace

HttpDate ToHttpDate(sys_seconds time) {
    const sys_days midnight = floor<days>(time);
    const hh_mm_ss clock(time - midnight);
    return {year_month_day(midnight), static_cast<int>(clock.hours().count()),
            static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count())};
}

std::string FormatHttpDate(const HttpDate& date) {
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02u %s %d %02d:%02d:%02d GMT",
                  kDayNames[weekday(sys_days(date.day)).c_encoding()], unsigned{date.day.day()},
                  kMonthNames[unsigned{date.day.month()} - 1], int{date.day.year()}, date.hour, date.minute,
                  date.second);
    return text;
}

std::optional<HttpDate> ParseHttpDate(std::string_view text) {
    while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
    const size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    for (const std::string_view pattern : kPatterns) {
        if (const auto fields = Match(pattern, text.substr(blank + 1))) return ToDate(*fields);
    }
    return std::nullopt;
}

}  // namespace tavrix
