// The system's own interface and class ids. Each spells a name in ASCII in its last twelve bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/win32.h"

namespace tavrix {

inline constexpr uint32_t kInterfaceIdPrefix = 0x94659465;
inline constexpr uint32_t kClassIdPrefix = 0x94650000;

// The name's last twelve characters, right-aligned and zero-filled in front, in the order the id is written.
consteval GUID PrivateId(uint32_t prefix, std::string_view name) {
    std::array<uint8_t, 12> b{};
    for (size_t i = 1; i <= b.size() && i <= name.size(); ++i) b[b.size() - i] = name[name.size() - i];
    return {prefix,
            static_cast<uint16_t>(b[0] << 8 | b[1]),
            static_cast<uint16_t>(b[2] << 8 | b[3]),
            {b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11]}};
}

// InterfaceId("IHash") is {94659465-0000-0000-0000-004948617368}.
consteval IID InterfaceId(std::string_view name) {
    return PrivateId(kInterfaceIdPrefix, name);
}

// ClassId("Hash") is {94650000-0000-0000-0000-000048617368}. Stored objects carry these, so they never change.
consteval CLSID ClassId(std::string_view name) {
    return PrivateId(kClassIdPrefix, name);
}

}  // namespace tavrix
