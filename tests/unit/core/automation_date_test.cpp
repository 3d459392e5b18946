#include "core/automation_date.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavrix {
namespace {

TEST(AutomationDate, SqlTextLeavesOutDayZeroAndMidnight) {
    const std::pair<double, const char*> cases[] = {
        {0, ""},
        {12.5 / 24, "12:30:00"},
        {38113, "2004-05-06"},
        {38113 + 1.0 / 86400, "2004-05-06 00:00:01"},
        {38113 + 1.9 / 86400, "2004-05-06 00:00:01"},
        {38113.9999999999, "2004-05-07"},
        {-1.25, "1899-12-29 06:00:00"},
        {-657434, "0100-01-01"},
        {2958465.5, "9999-12-31 12:00:00"},
    };
    for (const auto& [date, text] : cases) EXPECT_EQ(FormatSqlDate(date), text);
}

TEST(AutomationDate, RefusesValuesThatAreNoDate) {
    for (const double date : {-657435.0, 2958466.0, 1e300, std::nan("")}) EXPECT_FALSE(DateToSystemTime(date)) << date;
}

}  // namespace
}  // namespace tavrix
