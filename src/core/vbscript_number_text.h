// The text that VBScript gives a Single or a Double, for what the host writes of a VBScript page's numbers: the
// page's own conversions (CStr, &) give the same.
#pragma once

#include <string>
#include <string_view>

namespace tavrix {

inline constexpr int kDoubleDigits = 15;
inline constexpr int kSingleDigits = 7;

// The value rounded to `digits` significant digits, without the zeros that end its fraction, with `decimal` before the
// fraction. The exponent form ("1.5E-07", "1E+15", at least two digits of exponent) is taken where the exponent is
// below -4 or at least `digits`, as C's %G does. Zero, an infinity and NaN have no such text: the answer is empty.
std::wstring VBScriptNumberText(double value, int digits, std::wstring_view decimal);

}  // namespace tavrix
