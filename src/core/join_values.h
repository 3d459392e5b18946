#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"
#include "platform/variant.h"

namespace tavrix {

// The values as text with the separator between them. One that can't become text fails the whole.
template <typename Values>
HRESULT JoinValues(const Values& values, std::wstring_view separator, std::wstring* joined) {
    joined->clear();
    std::wstring_view before;
    std::wstring text;
    for (const VARIANT& value : values) {
        RETURN_IF_FAILED(VariantToWideString(value, &text));
        joined->append(std::exchange(before, separator)).append(text);
    }
    return S_OK;
}

}  // namespace tavrix
