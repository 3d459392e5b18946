// Names a version of Windows. Free of Windows headers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "library/sysinfo/sys_info_item.h"

namespace tavrix {

struct WindowsVersion {
    enum class Product { kUnknown = 0, kWorkstation = 1, kDomainController = 2, kServer = 3 };

    bool is_nt = true;
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
    std::wstring service_pack = {};

    // From the extended version information; without it they stay empty.
    std::optional<Product> product = {};
    uint16_t suite_mask = 0;

    // The registry's ProductType, which is all there is to tell the editions of NT 4 apart.
    std::optional<std::wstring> registry_product = {};
};

// OS_Family, OS_Platform, OS_Version, OS_ServicePack when there is one, and OS_BuildNumber.
SysInfoItems DescribeWindows(const WindowsVersion& version);

}  // namespace tavrix
