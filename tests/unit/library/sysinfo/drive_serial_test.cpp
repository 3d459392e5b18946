#include "library/sysinfo/drive_serial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace tavrix {
namespace {

using namespace std::string_view_literals;

TEST(DriveSerial, SwapsTheBytesOfAtaWords) {
    std::array<uint8_t, kAtaIdentitySize> identity = {};
    EXPECT_EQ(ParseAtaSerial(identity), L"");
    std::ranges::copy("##    DWW\t2143658709\0X##"sv, identity.begin() + 18);
    EXPECT_EQ(ParseAtaSerial(identity), L"WD W1234567890X");
}

TEST(DriveSerial, TakesAtMostThirtyBytesOfTheScsiSerialPage) {
    std::array<uint8_t, kScsiInquirySize> page;
    page.fill('x');
    EXPECT_EQ(ParseScsiSerial(page), L"");
    std::ranges::copy("\0\x80\0\x05 AB12"sv, page.begin());
    EXPECT_EQ(ParseScsiSerial(page), L"AB12");
    page[3] = 255;
    EXPECT_EQ(ParseScsiSerial(page), L"AB12" + std::wstring(25, L'x'));
}

}  // namespace
}  // namespace tavrix
