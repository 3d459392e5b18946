// What the processor says about itself, and the size of memory.
#include <cpuid.h>

#include <initializer_list>

#include "library/sysinfo/gatherers.h"
#include "library/sysinfo/item_list.h"
#include "platform/ascii.h"
#include "platform/format.h"

namespace tavrix {
namespace {

constexpr unsigned kVendorLeaf = 0;
constexpr unsigned kFeatureLeaf = 1;
constexpr unsigned kSerialLeaf = 3;
constexpr unsigned kExtendedLeaves = 0x80000000;
constexpr unsigned kFirstBrandLeaf = 0x80000002;
constexpr unsigned kLastBrandLeaf = 0x80000004;

// Processors set this bit with or without a serial number. Applications use CPU_Serial to recognise a machine, so it
// has to stay present wherever it has been.
constexpr unsigned kSerialFeature = 1u << 17;

// The first 640 KB, which the platform doesn't count.
constexpr uint64_t kUncountedMemory = 0xA0000;

struct Registers {
    unsigned eax, ebx, ecx, edx;
};

Registers Identify(unsigned leaf) {
    Registers registers;
    __cpuid_count(leaf, 0, registers.eax, registers.ebx, registers.ecx, registers.edx);
    return registers;
}

std::string Spell(std::initializer_list<unsigned> registers) {
    return {reinterpret_cast<const char*>(registers.begin()), registers.size() * sizeof(unsigned)};
}

std::optional<std::string> ReadBrand() {
    if (Identify(kExtendedLeaves).eax < kLastBrandLeaf) return std::nullopt;
    std::string brand;
    for (unsigned leaf = kFirstBrandLeaf; leaf <= kLastBrandLeaf; ++leaf) {
        const Registers part = Identify(leaf);
        brand += Spell({part.eax, part.ebx, part.ecx, part.edx});
    }
    return std::string(TrimSpace(brand.c_str()));
}

std::optional<std::string> ReadSerial() {
    const Registers features = Identify(kFeatureLeaf);
    if (!(features.edx & kSerialFeature)) return std::nullopt;
    const Registers serial = Identify(kSerialLeaf);
    return Format("%08X-%08X-%08X", features.eax, serial.edx, serial.ecx);
}

}  // namespace

void GatherProcessorAndMemory(SysInfoItems& items) {
    const Registers vendor = Identify(kVendorLeaf);
    if (vendor.eax > 0) AddItem(items, "CPU_Family", Spell({vendor.ebx, vendor.edx, vendor.ecx}));
    AddItem(items, "CPU_Name", ReadBrand());
    AddItem(items, "CPU_Serial", ReadSerial());

    SYSTEM_INFO system;
    GetSystemInfo(&system);
    AddItem(items, "CPU_Number", std::to_string(system.dwNumberOfProcessors));

    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    if (GlobalMemoryStatusEx(&memory)) {
        AddItem(items, "RAM", std::to_string((memory.ullTotalPhys + kUncountedMemory) >> 20) + "M");
    }
}

}  // namespace tavrix
