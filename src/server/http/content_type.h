#pragma once

#include <string>
#include <string_view>

namespace tavrix {

// The registry's content type for the path's extension, else "application/octet-stream". Each extension is looked up
// once for the life of the process. Any thread may call.
std::string GetMimeType(std::string_view path);

}  // namespace tavrix
