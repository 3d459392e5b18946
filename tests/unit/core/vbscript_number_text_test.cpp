#include "core/vbscript_number_text.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

TEST(VBScriptNumberText, WritesFifteenOrSevenDigitsInTheExponentFormOutsideItsBounds) {
    const struct {
        double value;
        int digits;
        std::wstring_view text;
    } cases[] = {
        {1.5e-7, kDoubleDigits, L"1.5E-07"},
        {-1.5e-7, kDoubleDigits, L"-1.5E-07"},
        {0.0001, kDoubleDigits, L"0.0001"},
        {0.00001, kDoubleDigits, L"1E-05"},
        {-0.000123, kDoubleDigits, L"-0.000123"},
        {1e15, kDoubleDigits, L"1E+15"},
        {123456789012345, kDoubleDigits, L"123456789012345"},
        {1234567890123456, kDoubleDigits, L"1.23456789012346E+15"},
        {100, kDoubleDigits, L"100"},
        {2.5, kDoubleDigits, L"2.5"},
        {0.1 + 0.2, kDoubleDigits, L"0.3"},
        {1.0 / 3, kDoubleDigits, L"0.333333333333333"},
        {-2.5e100, kDoubleDigits, L"-2.5E+100"},
        {1e-300, kDoubleDigits, L"1E-300"},
        // Rounding may carry into a new leading digit.
        {9.9999999999999999e14, kDoubleDigits, L"1E+15"},
        {999999.96, kSingleDigits, L"1000000"},
        {static_cast<float>(1.0 / 3), kSingleDigits, L"0.3333333"},
        {12345678, kSingleDigits, L"1.234568E+07"},
        {static_cast<float>(0.1), kSingleDigits, L"0.1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VBScriptNumberText(c.value, c.digits, L"."), c.text) << c.value;
    }
    EXPECT_EQ(VBScriptNumberText(-1.25e-5, kDoubleDigits, L","), L"-1,25E-05");
    EXPECT_EQ(VBScriptNumberText(1234.5, kDoubleDigits, L","), L"1234,5");
    EXPECT_EQ(VBScriptNumberText(0, kDoubleDigits, L"."), L"");
    EXPECT_EQ(VBScriptNumberText(HUGE_VAL, kDoubleDigits, L"."), L"");
}

}  // namespace
}  // namespace tavrix
