#include "library/sysinfo/drive_serial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace tavrix {
namespace {

using namespace std::string_view_literals;

TEST(DriveSerial, SwapsTheBytesOfAtaWords) {
    std::array<uint8_t, kAtaIdentitySize> identity = {};
    EXPECT_EQ(ParseAtaSerial(identity), "");
    std::ranges::copy("##    DWW\t2143658709\0X##"sv, identity.begin() + 18);
    EXPECT_EQ(ParseAtaSerial(identity), "WD W1234567890X");
}

TEST(DriveSerial, TakesAtMostThirtyBytesOfTheScsiSerialPage) {
    std::array<uint8_t, kScsiInquirySize> page;
    page.fill('x');
    EXPECT_EQ(ParseScsiSerial(page), "");
    std::ranges::copy("\0\x80\0\x05 AB12"sv, page.begin());
    EXPECT_EQ(ParseScsiSerial(page), "AB12");
    page[3] = 255;
    EXPECT_EQ(ParseScsiSerial(page), "AB12" + std::string(25, 'x'));
}

}  // namespace
}  // namespace tavrix
