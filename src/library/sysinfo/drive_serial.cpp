#include "library/sysinfo/drive_serial.h"

#include <algorithm>
#include <array>

#include "platform/ascii.h"

namespace tavrix {
namespace {

constexpr size_t kAtaSerialOffset = 20;
constexpr size_t kAtaSerialSize = 20;
constexpr size_t kScsiSerialOffset = 4;
constexpr size_t kMaxScsiSerialSize = 30;

std::string Printable(std::span<const uint8_t> bytes) {
    std::string text;
    for (const uint8_t byte : bytes) text += byte < 32 || byte > 127 ? ' ' : static_cast<char>(byte);
    return std::string(TrimSpace(text));
}

}  // namespace

std::string ParseAtaSerial(std::span<const uint8_t, kAtaIdentitySize> identity) {
    // Each little-endian word holds its first character in the high byte.
    std::array<uint8_t, kAtaSerialSize> serial;
    for (size_t i = 0; i < serial.size(); ++i) serial[i] = identity[kAtaSerialOffset + (i ^ 1)];
    return Printable(serial);
}

std::string ParseScsiSerial(std::span<const uint8_t, kScsiInquirySize> page) {
    const uint8_t page_code = page[1];
    const size_t length = page[3];
    if (page_code != kScsiSerialNumberPage) return {};
    return Printable(page.subspan(kScsiSerialOffset, std::min(length, kMaxScsiSerialSize)));
}

}  // namespace tavrix
