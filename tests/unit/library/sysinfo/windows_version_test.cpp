#include "library/sysinfo/windows_version.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

using enum WindowsVersion::Product;

std::wstring Platform(const WindowsVersion& version) {
    return DescribeWindows(version).at(1).value;
}

TEST(WindowsVersion, NamesTheEditionsItKnowsAndCallsTheRestWindowsNt) {
    const struct {
        uint32_t major, minor;
        WindowsVersion::Product product;
        uint16_t suite_mask;
        const wchar_t* name;
    } cases[] = {
        {5, 0, kWorkstation, 0, L"Windows 2000 Professional"},
        {5, 1, kWorkstation, 0, L"Windows XP Professional"},
        {5, 1, kWorkstation, 0x200, L"Windows XP Home Edition"},
        {6, 1, kWorkstation, 0, L"Windows LongHorn Professional"},
        {6, 0, kWorkstation, 0x200, L"Windows LongHorn Home Edition"},
        {5, 0, kDomainController, 0, L"Windows 2000 Server"},
        {5, 0, kServer, 0x02, L"Windows 2000 Advanced Server"},
        {5, 0, kServer, 0x82, L"Windows 2000 Datacenter Server"},
        {5, 2, kServer, 0, L"Windows Server 2003, Standard Edition"},
        {5, 2, kServer, 0x02, L"Windows Server 2003, Enterprise Edition"},
        {5, 2, kServer, 0x82, L"Windows Server 2003, Datacenter Edition"},
        {5, 2, kServer, 0x482, L"Windows Server 2003, Web Edition"},
        {5, 2, kWorkstation, 0, L"Windows NT"},
        {10, 0, kWorkstation, 0, L"Windows NT"},
        {6, 1, kServer, 0, L"Windows NT"},
        {6, 2, kServer, 0, L"Windows NT"},
        {5, 1, kUnknown, 0, L"Windows NT"},
    };
    for (const auto& [major, minor, product, suite_mask, name] : cases) {
        EXPECT_EQ(Platform({.major = major, .minor = minor, .product = product, .suite_mask = suite_mask}), name);
    }
}

TEST(WindowsVersion, AsksTheRegistryAboutNt4) {
    EXPECT_EQ(Platform({.major = 4}), L"Windows NT");
    EXPECT_EQ(Platform({.major = 4, .product = kServer, .registry_product = L"WINNT"}), L"Windows NT Workstation");
    EXPECT_EQ(Platform({.major = 4, .registry_product = L"LanmanNT"}), L"Windows NT Server");
}

TEST(WindowsVersion, Describes9x) {
    EXPECT_EQ(Platform({.is_nt = false, .major = 4}), L"Windows 95");
    EXPECT_EQ(Platform({.is_nt = false, .major = 4, .minor = 10}), L"Windows 98");
    EXPECT_EQ(Platform({.is_nt = false, .major = 4, .minor = 90}), L"Windows ME");
    const SysInfoItems second_edition = {
        {L"OS_Family", L"Windows"},
        {L"OS_Platform", L"Windows 98 Second Edition"},
        {L"OS_Version", L"4.10"},
        {L"OS_BuildNumber", L"2222"},
    };
    EXPECT_EQ(DescribeWindows({.is_nt = false, .major = 4, .minor = 10, .build = 0x040A08AE, .service_pack = L" A "}),
              second_edition);
}

}  // namespace
}  // namespace tavrix
