// URL coding in the code page of the calling thread.
#pragma once

#include "core/url_coding.h"
#include "platform/text.h"

namespace tavrix {

// Double-byte characters stay as they are.
inline std::string EncodeUrlText(std::string_view text) {
    return UrlEncodeBytes(text, [](char byte) { return IsThreadLeadByte(byte); });
}

inline std::wstring DecodeUrlText(std::string_view text, UINT code_page = GetThreadCodePage()) {
    return UrlDecodeBytes(text, [code_page](std::string_view bytes) { return Widen(bytes, code_page); });
}

}  // namespace tavrix
