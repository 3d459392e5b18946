// What the executable says of itself.
#pragma once

#include <string>

namespace tavrix {

// The product's name and version: the caption of its message windows, and the text of Tavrix.Version.
const std::string& SystemCaption();

// Empty when the executable doesn't say.
std::wstring ReleaseDateTime();

}  // namespace tavrix
