#include "library/sysinfo/windows_version.h"

#include "platform/ascii.h"

namespace tavrix {
namespace {

constexpr uint16_t kEnterpriseSuite = 0x0002;
constexpr uint16_t kDatacenterSuite = 0x0080;
constexpr uint16_t kPersonalSuite = 0x0200;
constexpr uint16_t kBladeSuite = 0x0400;

constexpr std::wstring_view kWindowsNt = L"Windows NT";
constexpr std::wstring_view kSecondEdition = L"Windows 98 Second Edition";

std::wstring_view Name9x(const WindowsVersion& version) {
    if (version.major < 4 || (version.major == 4 && version.minor == 0)) return L"Windows 95";
    if (version.minor >= 90) return L"Windows ME";
    return version.service_pack.size() > 1 && version.service_pack[1] == L'A' ? kSecondEdition : L"Windows 98";
}

std::wstring_view NameWorkstation(const WindowsVersion& version) {
    const bool is_home = (version.suite_mask & kPersonalSuite) != 0;
    if (version.major == 6) return is_home ? L"Windows LongHorn Home Edition" : L"Windows LongHorn Professional";
    if (version.major == 5 && version.minor == 0) return L"Windows 2000 Professional";
    if (version.major == 5 && version.minor == 1)
        return is_home ? L"Windows XP Home Edition" : L"Windows XP Professional";
    return kWindowsNt;
}

std::wstring_view NameServer(const WindowsVersion& version) {
    if (version.major == 5 && version.minor == 0) {
        if (version.suite_mask & kDatacenterSuite) return L"Windows 2000 Datacenter Server";
        if (version.suite_mask & kEnterpriseSuite) return L"Windows 2000 Advanced Server";
        return L"Windows 2000 Server";
    }
    if (version.major == 5 && version.minor == 2) {
        if (version.suite_mask & kBladeSuite) return L"Windows Server 2003, Web Edition";
        if (version.suite_mask & kDatacenterSuite) return L"Windows Server 2003, Datacenter Edition";
        if (version.suite_mask & kEnterpriseSuite) return L"Windows Server 2003, Enterprise Edition";
        return L"Windows Server 2003, Standard Edition";
    }
    return kWindowsNt;
}

std::wstring_view NameNt(const WindowsVersion& version) {
    if (!version.product || version.major < 5) {
        if (!version.registry_product) return kWindowsNt;
        return EqualsNoCase(*version.registry_product, L"WinNT") ? L"Windows NT Workstation" : L"Windows NT Server";
    }
    switch (*version.product) {
        case WindowsVersion::Product::kWorkstation:
            return NameWorkstation(version);
        case WindowsVersion::Product::kDomainController:
        case WindowsVersion::Product::kServer:
            return NameServer(version);
        default:
            return kWindowsNt;
    }
}

}  // namespace

SysInfoItems DescribeWindows(const WindowsVersion& version) {
    const std::wstring platform(version.is_nt ? NameNt(version) : Name9x(version));
    SysInfoItems items = {
        {L"OS_Family", version.is_nt ? L"Windows NT" : L"Windows"},
        {L"OS_Platform", platform},
        {L"OS_Version", std::to_wstring(version.major) + L'.' + std::to_wstring(version.minor)},
    };
    // The Second Edition's " A " is its name, not a service pack.
    if (platform != kSecondEdition && !TrimSpace(version.service_pack).empty()) {
        items.push_back({L"OS_ServicePack", version.service_pack});
    }
    // 9x repeats the version in the upper half.
    items.push_back({L"OS_BuildNumber", std::to_wstring(version.is_nt ? version.build : version.build & 0xFFFF)});
    return items;
}

}  // namespace tavrix
