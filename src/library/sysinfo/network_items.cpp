// The machine's addresses and adapters.
#include "platform/win32.h"

#include <iphlpapi.h>

#include <array>
#include <bit>

#include "library/sysinfo/gatherers.h"
#include "library/sysinfo/item_list.h"
#include "platform/format.h"
#include "platform/unique_handle.h"

namespace tavrix {
namespace {

constexpr DWORD kSlowestEthernet = 10'000'000;  // Bits per second.

// The rows of one of the IP Helper's tables; none when it cannot be had.
template <typename Table, typename Row>
std::vector<Row> ReadTable(const char* function_name, BOOL sorted) {
    const UniqueModule library(LoadLibraryA("iphlpapi.dll"));
    const auto read = FindFunction<DWORD(WINAPI*)(void*, ULONG*, BOOL)>(library.get(), function_name);
    if (!read) return {};

    // The table can grow between asking for its size and reading it.
    std::vector<std::byte> buffer;
    ULONG size = sizeof(Table);
    DWORD error;
    do {
        buffer.resize(size);
        error = read(buffer.data(), &size, sorted);
    } while (error == ERROR_INSUFFICIENT_BUFFER && size > buffer.size());
    if (error != NO_ERROR) return {};

    const auto* table = reinterpret_cast<const Table*>(buffer.data());
    const Row* rows = table->table;
    return {rows, rows + table->dwNumEntries};
}

}  // namespace

void GatherAddresses(SysInfoItems& items) {
    NumberedItems addresses(items, "IP_");
    for (const auto& row : ReadTable<MIB_IPADDRTABLE, MIB_IPADDRROW>("GetIpAddrTable", TRUE)) {
        const auto bytes = std::bit_cast<std::array<uint8_t, 4>>(row.dwAddr);
        const std::string address = Format("%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
        if (address != "0.0.0.0" && address != "127.0.0.1") addresses.Add(address);
    }
}

void GatherAdapters(SysInfoItems& items) {
    NumberedItems adapters(items, "NIC_");
    for (const auto& row : ReadTable<MIB_IFTABLE, MIB_IFROW>("GetIfTable", FALSE)) {
        if (row.dwType != IF_TYPE_ETHERNET_CSMACD || row.dwSpeed < kSlowestEthernet) continue;
        const UCHAR* bytes = row.bPhysAddr;
        adapters.Add(
            Format("%02X:%02X:%02X:%02X:%02X:%02X", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]));
    }
}

}  // namespace tavrix
