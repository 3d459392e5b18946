// The member FormatMessage, which both the Encoding object and a catalog's languages have.
#pragma once

#include <algorithm>
#include <array>

#include "core/interface_row.h"
#include "library/text/placeholders.h"

namespace tavrix {

// Its row: all eight values may be left out.
template <auto Member>
InterfaceRow FormatMessageMethod(DISPID id) {
    const Variant empty = Default(L"");
    return Method<Member>(L"FormatMessage", id, empty, empty, empty, empty, empty, empty, empty, empty);
}

inline HRESULT ReturnFormatted(std::wstring_view format, const std::array<BSTR, 8>& values, BSTR* text) {
    PlaceholderValues views;
    std::ranges::transform(values, views.begin(), ViewOf);
    return ReturnString(FormatPlaceholders(format, views), text);
}

}  // namespace tavrix
