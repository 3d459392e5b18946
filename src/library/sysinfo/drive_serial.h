// The serial numbers in what disk drives say about themselves. Free of Windows headers.
//
// Unprintable bytes become blanks and the result is trimmed. It is empty when the drive gives no number.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tavrix {

inline constexpr size_t kAtaIdentitySize = 512;
inline constexpr size_t kScsiInquirySize = 192;
inline constexpr uint8_t kScsiSerialNumberPage = 0x80;

// From the answer to ATA's IDENTIFY DEVICE.
std::string ParseAtaSerial(std::span<const uint8_t, kAtaIdentitySize> identity);

// From the answer to SCSI's INQUIRY for the serial-number page.
std::string ParseScsiSerial(std::span<const uint8_t, kScsiInquirySize> page);

}  // namespace tavrix
