#include "core/vbscript_number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tavrix {

std::wstring VBScriptNumberText(double value, int digits, std::wstring_view decimal) {
    if (value == 0 || !std::isfinite(value)) return {};
    // d.ddde-xx, rounded once.
    char scientific[64];
    const auto end = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                                   std::chars_format::scientific, digits - 1)
                         .ptr;
    const std::string_view written(scientific, end - scientific);
    const size_t e = written.find('e');
    const int exponent = std::atoi(std::string(written.substr(e + 1)).c_str());
    std::string figures(1, written[0]);
    if (e > 2) figures += written.substr(2, e - 2);
    figures.erase(std::max<size_t>(1, figures.find_last_not_of('0') + 1));

    std::wstring text = value < 0 ? L"-" : L"";
    const auto append = [&](std::string_view part) { text.append(part.begin(), part.end()); };
    if (exponent < -4 || exponent >= digits) {
        append(figures.substr(0, 1));
        if (figures.size() > 1) {
            text.append(decimal);
            append(figures.substr(1));
        }
        const int size = std::abs(exponent);
        text += exponent < 0 ? L"E-" : L"E+";
        if (size < 10) text += L'0';
        append(std::to_string(size));
    } else if (exponent < 0) {
        text += L'0';
        text.append(decimal);
        text.append(-exponent - 1, L'0');
        append(figures);
    } else {
        if (figures.size() <= static_cast<size_t>(exponent)) figures.append(exponent + 1 - figures.size(), '0');
        append(figures.substr(0, exponent + 1));
        if (figures.size() > static_cast<size_t>(exponent) + 1) {
            text.append(decimal);
            append(figures.substr(exponent + 1));
        }
    }
    return text;
}

}  // namespace tavrix
