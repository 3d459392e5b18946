// Values of the registry, through the narrow calls that every Windows has.
#pragma once

#include <optional>
#include <string>

#include "platform/win32.h"

namespace tavrix {

// Nothing when the key or value is missing, unreadable or no text.
std::optional<std::string> ReadRegistryText(HKEY root, const std::string& key, const std::string& name);

// The same for a 32-bit number.
std::optional<DWORD> ReadRegistryNumber(HKEY root, const std::string& key, const std::string& name);

// Makes the key when it is missing.
HRESULT WriteRegistryText(HKEY root, const std::string& key, const std::string& name, const std::string& text);

HRESULT DeleteRegistryValue(HKEY root, const std::string& key, const std::string& name);

}  // namespace tavrix
