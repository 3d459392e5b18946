// Message texts with numbered placeholders. Free of Windows headers.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tavrix {

using PlaceholderValues = std::array<std::wstring_view, 8>;

// Replaces %1 to %8 with the values, and %0, %s and %S with the first. Any other "%" is dropped and the character after
// it kept, so %% gives one "%". Inserted text is not scanned again.
std::wstring FormatPlaceholders(std::wstring_view format, const PlaceholderValues& values);

}  // namespace tavrix
