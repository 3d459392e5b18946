// The dates of HTTP headers, always UTC and to the second. Free of Windows headers.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tavrix {

// A date as a header gives it, field by field. A second of 60 or 61 stays as it was written, so such a date equals no
// time that a clock or a file has.
struct HttpDate {
    std::chrono::year_month_day day;
    int hour = 0, minute = 0, second = 0;

    bool operator==(const HttpDate&) const = default;
};

HttpDate ToHttpDate(std::chrono::sys_seconds time);

// "Sun, 06 Nov 1994 08:49:37 GMT".
std::string FormatHttpDate(const HttpDate& date);
inline std::string FormatHttpDate(std::chrono::sys_seconds time) {
    return FormatHttpDate(ToHttpDate(time));
}

// Reads the RFC 1123, RFC 850 and asctime forms; nothing when the text holds no date of the calendar. The day name and
// the zone are not looked at, and a two-digit year below 70 is in this century.
std::optional<HttpDate> ParseHttpDate(std::string_view text);

}  // namespace tavrix
