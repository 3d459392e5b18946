#include "platform/registry.h"

#include <array>
#include <cstring>

#include "platform/status.h"
#include "platform/unique_handle.h"

namespace tavrix {

std::optional<std::string> ReadRegistryText(HKEY root, const std::string& key, const std::string& name) {
    UniqueRegistryKey opened;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_QUERY_VALUE, opened.Put()) != ERROR_SUCCESS) return std::nullopt;

    std::array<char, 4096> text;
    DWORD type = REG_NONE;
    DWORD size = text.size();
    const LONG error =
        RegQueryValueExA(opened.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
    if (error != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
    return std::string(text.data(), strnlen(text.data(), size));
}

HRESULT WriteRegistryText(HKEY root, const std::string& key, const std::string& name, const std::string& text) {
    UniqueRegistryKey opened;
    RETURN_IF_FAILED(
        Win32Status(RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, opened.Put(), nullptr)));
    return Win32Status(RegSetValueExA(opened.get(), name.c_str(), 0, REG_SZ,
                                      reinterpret_cast<const BYTE*>(text.c_str()), text.size() + 1));
}

}  // namespace tavrix
