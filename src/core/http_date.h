// The dates of HTTP headers, always UTC and to the second. Free of Windows headers.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tavrix {

// "Sun, 06 Nov 1994 08:49:37 GMT".
std::string FormatHttpDate(std::chrono::sys_seconds time);

// Reads the RFC 1123, RFC 850 and asctime forms; nothing when the text holds no date of the calendar. The day name and
// the zone are not looked at, a two-digit year below 70 is in this century, and a leap second counts into the next
// minute.
std::optional<std::chrono::sys_seconds> ParseHttpDate(std::string_view text);

}  // namespace tavrix
