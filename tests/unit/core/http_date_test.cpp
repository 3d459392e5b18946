#include "core/http_date.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

std::chrono::sys_seconds UnixTime(int64_t seconds) {
    return std::chrono::sys_seconds(std::chrono::seconds(seconds));
}

TEST(HttpDate, Formats) {
    EXPECT_EQ(FormatHttpDate(UnixTime(784111777)), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(FormatHttpDate(UnixTime(-1)), "Wed, 31 Dec 1969 23:59:59 GMT");
}

TEST(HttpDate, ParsesTheThreeForms) {
    const std::pair<const char*, int64_t> cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", 784111777},  {"  Sun, 06 Nov 1994 08:49:37 GMT; length=12", 784111777},
        {"Sunday, 06-Nov-94 08:49:37 GMT", 784111777}, {"Sun Nov  6 08:49:37 1994", 784111777},
        {"x 29 Feb 2000 00:00:00 GMT", 951782400},     {"x 01-Jan-69 00:00:00 GMT", 3124224000},
    };
    for (const auto& [text, seconds] : cases) EXPECT_TRUE(ParseHttpDate(text) == ToHttpDate(UnixTime(seconds))) << text;
}

TEST(HttpDate, KeepsALeapSecond) {
    using namespace std::chrono;
    for (const int second : {60, 61}) {
        const std::string text = "x 01-Jan-70 00:00:" + std::to_string(second) + " GMT";
        EXPECT_TRUE(ParseHttpDate(text) == (HttpDate{1970y / January / 1, 0, 0, second})) << text;
    }
    EXPECT_FALSE(ParseHttpDate("x 06 Nov 1994 08:49:60 GMT") == ToHttpDate(UnixTime(784111800)));
}

TEST(HttpDate, RefusesWhatIsNoDate) {
    for (const char* text : {"", "Sun", "x 29 Feb 1900 00:00:00 GMT", "x 31 Apr 2004 00:00:00 GMT",
                             "x 00 Apr 2004 00:00:00 GMT", "x 06 nov 1994 08:49:37 GMT", "x 06 Nov 1994 08:49:37",
                             "x 06 Nov 1994 24:00:00 GMT", "x 06 Nov 1994 08:49:62 GMT"}) {
        EXPECT_FALSE(ParseHttpDate(text).has_value()) << text;
    }
}

}  // namespace
}  // namespace tavrix
