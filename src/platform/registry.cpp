#include "platform/registry.h"

#include <array>
#include <cstring>

#include "platform/status.h"
#include "platform/unique_handle.h"

namespace tavrix {
namespace {

// The value's bytes and, through `type`, what they are.
std::optional<std::string> ReadValue(HKEY root, const std::string& key, const std::string& name, DWORD* type) {
    UniqueRegistryKey opened;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_QUERY_VALUE, opened.Put()) != ERROR_SUCCESS) return std::nullopt;

    std::array<char, 4096> bytes;
    DWORD size = bytes.size();
    const LONG error =
        RegQueryValueExA(opened.get(), name.c_str(), nullptr, type, reinterpret_cast<BYTE*>(bytes.data()), &size);
    if (error != ERROR_SUCCESS) return std::nullopt;
    return std::string(bytes.data(), size);
}

}  // namespace

std::optional<std::string> ReadRegistryText(HKEY root, const std::string& key, const std::string& name) {
    DWORD type = REG_NONE;
    const auto bytes = ReadValue(root, key, name, &type);
    if (!bytes || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
    return bytes->substr(0, bytes->find('\0'));
}

std::optional<DWORD> ReadRegistryNumber(HKEY root, const std::string& key, const std::string& name) {
    DWORD type = REG_NONE;
    const auto bytes = ReadValue(root, key, name, &type);
    // Windows 9x stores its flags as four binary bytes.
    if (!bytes || (type != REG_DWORD && type != REG_BINARY) || bytes->size() != sizeof(DWORD)) return std::nullopt;
    DWORD number;
    std::memcpy(&number, bytes->data(), sizeof number);
    return number;
}

HRESULT WriteRegistryText(HKEY root, const std::string& key, const std::string& name, const std::string& text) {
    UniqueRegistryKey opened;
    RETURN_IF_FAILED(
        Win32Status(RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, opened.Put(), nullptr)));
    return Win32Status(RegSetValueExA(opened.get(), name.c_str(), 0, REG_SZ,
                                      reinterpret_cast<const BYTE*>(text.c_str()), text.size() + 1));
}

HRESULT DeleteRegistryValue(HKEY root, const std::string& key, const std::string& name) {
    UniqueRegistryKey opened;
    RETURN_IF_FAILED(Win32Status(RegOpenKeyExA(root, key.c_str(), 0, KEY_SET_VALUE, opened.Put())));
    return Win32Status(RegDeleteValueA(opened.get(), name.c_str()));
}

}  // namespace tavrix
