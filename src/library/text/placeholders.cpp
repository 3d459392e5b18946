#include "library/text/placeholders.h"

namespace tavrix {

std::wstring FormatPlaceholders(std::wstring_view format, const PlaceholderValues& values) {
    std::wstring text;
    for (;;) {
        const size_t percent = format.find(L'%');
        text += format.substr(0, percent);
        if (percent == std::wstring_view::npos || percent + 1 == format.size()) return text;

        const wchar_t selector = format[percent + 1];
        if (selector >= L'1' && selector <= L'8') {
            text += values[selector - L'1'];
        } else if (selector == L'0' || selector == L's' || selector == L'S') {
            text += values.front();
        } else {
            text += selector;
        }
        format.remove_prefix(percent + 2);
    }
}

}  // namespace tavrix
