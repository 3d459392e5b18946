#pragma once

#include <string>

namespace tavrix {

// The MIME type that the platform derives from a URL or path alone, or `fallback` when it knows none.
std::wstring MimeTypeOfUrl(const wchar_t* url, const wchar_t* fallback);

}  // namespace tavrix
