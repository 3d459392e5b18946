// The one gate between a path that a client names and the file system. Free of Windows headers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrix {

// Turns a decoded URL path into one that can be appended to a root without leaving it: it begins with a backslash, has
// no "." or ".." segment, and no segment begins or ends with a dot or a blank, so its extension is the file's own.
//
// Answers nothing for a path that Windows would not take as a plain name below the root: a drive, server or scheme
// form, a stream name, a wildcard, a control character or a device.
std::optional<std::wstring> ConfineUrlPath(std::wstring_view decoded);

// The path of an "http://" or "https://" address; any other text as it stands.
std::string_view WithoutOrigin(std::string_view address);

}  // namespace tavrix
