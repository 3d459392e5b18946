// The serial numbers of drives and volumes.
#include "platform/win32.h"

#include <winioctl.h>

#include <ntddscsi.h>

#include <algorithm>
#include <array>
#include <cstddef>

#include "library/sysinfo/drive_serial.h"
#include "library/sysinfo/gatherers.h"
#include "library/sysinfo/item_list.h"
#include "platform/format.h"
#include "platform/unique_handle.h"
#include "platform/windows_family.h"

namespace tavrix {
namespace {

constexpr int kDriveCount = 40;

constexpr BYTE kFirstAtaDevice = 0xA0;
constexpr BYTE kSecondAtaDevice = 0xB0;

constexpr UCHAR kScsiInquiry = 0x12;
constexpr UCHAR kVitalProductData = 0x01;
constexpr ULONG kScsiTimeoutSeconds = 2;

bool Control(HANDLE drive, DWORD code, void* input, DWORD input_size, void* output, DWORD output_size) {
    DWORD returned = 0;
    return DeviceIoControl(drive, code, input, input_size, output, output_size, &returned, nullptr);
}

std::string ReadAtaSerial(HANDLE drive, int number) {
    GETVERSIONINPARAMS version{};
    if (!Control(drive, SMART_GET_VERSION, nullptr, 0, &version, sizeof version)) return {};
    if (!(version.fCapabilities & CAP_ATA_ID_CMD)) return {};

    SENDCMDINPARAMS command{};
    command.cBufferSize = kAtaIdentitySize;
    command.bDriveNumber = static_cast<BYTE>(number);
    command.irDriveRegs.bSectorCountReg = 1;
    command.irDriveRegs.bSectorNumberReg = 1;
    command.irDriveRegs.bDriveHeadReg = number % 2 == 0 ? kFirstAtaDevice : kSecondAtaDevice;
    command.irDriveRegs.bCommandReg = ID_CMD;

    constexpr size_t kHeaderSize = offsetof(SENDCMDOUTPARAMS, bBuffer);
    std::array<uint8_t, kHeaderSize + kAtaIdentitySize> answer = {};
    if (!Control(drive, SMART_RCV_DRIVE_DATA, &command, sizeof command, answer.data(), answer.size())) return {};
    return ParseAtaSerial(std::span(answer).subspan<kHeaderSize>());
}

std::string ReadScsiSerial(HANDLE drive, int) {
    struct Exchange {
        SCSI_PASS_THROUGH request;
        UCHAR sense[24];
        uint8_t page[kScsiInquirySize];
    } exchange{};

    constexpr UCHAR kCommand[] = {kScsiInquiry, kVitalProductData, kScsiSerialNumberPage, 0, kScsiInquirySize, 0};
    SCSI_PASS_THROUGH& request = exchange.request;
    request.Length = sizeof request;
    request.CdbLength = sizeof kCommand;
    request.SenseInfoLength = sizeof exchange.sense;
    request.DataIn = SCSI_IOCTL_DATA_IN;
    request.DataTransferLength = sizeof exchange.page;
    request.TimeOutValue = kScsiTimeoutSeconds;
    request.DataBufferOffset = offsetof(Exchange, page);
    request.SenseInfoOffset = offsetof(Exchange, sense);
    std::ranges::copy(kCommand, request.Cdb);

    if (!Control(drive, IOCTL_SCSI_PASS_THROUGH, &exchange, sizeof exchange, &exchange, sizeof exchange)) return {};
    return ParseScsiSerial(exchange.page);
}

void AddSerials(NumberedItems serials, std::string (*read_serial)(HANDLE drive, int number)) {
    for (int number = 0; number < kDriveCount; ++number) {
        const UniqueHandle drive(CreateFileA(Format(R"(\\.\PhysicalDrive%d)", number).c_str(),
                                             GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_EXISTING, 0, nullptr));
        if (!drive) continue;
        if (const std::string serial = read_serial(drive.get(), number); !serial.empty()) serials.Add(serial);
    }
}

}  // namespace

void GatherDrives(SysInfoItems& items) {
    // 9x has no drive devices to ask.
    if (IsWindows9x()) return;
    AddSerials({items, "IDE_"}, ReadAtaSerial);
    AddSerials({items, "SCSI_"}, ReadScsiSerial);
}

void GatherVolumes(SysInfoItems& items) {
    NumberedItems volumes(items, "Volume_");
    for (char root[] = "a:\\"; root[0] <= 'z'; ++root[0]) {
        if (GetDriveTypeA(root) != DRIVE_FIXED) continue;
        DWORD serial;
        if (!GetVolumeInformationA(root, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0)) serial = 0;
        volumes.Add(Format("%04X-%04X", HIWORD(serial), LOWORD(serial)));
    }
}

}  // namespace tavrix
