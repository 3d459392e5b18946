// Windows itself, the components installed with it, and the modules of this process.
#include <algorithm>
#include <array>

#include "library/sysinfo/gatherers.h"
#include "library/sysinfo/item_list.h"
#include "library/sysinfo/windows_version.h"
#include "platform/registry.h"

namespace tavrix {
namespace {

constexpr char kProductOptionsKey[] = R"(System\CurrentControlSet\Control\ProductOptions)";
constexpr char kBrowserKey[] = R"(Software\Microsoft\Internet Explorer)";
constexpr char kInternetSettingsKey[] = R"(Software\Microsoft\Windows\CurrentVersion\Internet Settings)";
constexpr char kDataAccessKey[] = R"(SOFTWARE\Microsoft\DataAccess)";

// Either "protocol=address" pairs between semicolons, or one address for all protocols.
void AddProxies(SysInfoItems& items, std::string_view servers) {
    while (!servers.empty()) {
        const std::string_view pair = servers.substr(0, servers.find(';'));
        const size_t equals = pair.find('=');
        if (equals == std::string_view::npos) return AddItem(items, "IE_Proxy", servers);
        AddItem(items, "IE_Proxy_" + std::string(pair.substr(0, equals)), pair.substr(equals + 1));
        servers.remove_prefix(std::min(pair.size() + 1, servers.size()));
    }
}

}  // namespace

void GatherWindowsVersion(SysInfoItems& items) {
    OSVERSIONINFOEXA reported{};
    const auto ask = [&reported](DWORD size) {
        reported.dwOSVersionInfoSize = size;
        return GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&reported)) != FALSE;
    };
    const bool is_extended = ask(sizeof(OSVERSIONINFOEXA));
    if (!is_extended && !ask(sizeof(OSVERSIONINFOA))) return;
    if (reported.dwPlatformId != VER_PLATFORM_WIN32_NT && reported.dwPlatformId != VER_PLATFORM_WIN32_WINDOWS) return;

    WindowsVersion version{
        .is_nt = reported.dwPlatformId == VER_PLATFORM_WIN32_NT,
        .major = reported.dwMajorVersion,
        .minor = reported.dwMinorVersion,
        .build = reported.dwBuildNumber,
        .service_pack = Widen(reported.szCSDVersion),
        .suite_mask = reported.wSuiteMask,
    };
    if (is_extended) version.product = static_cast<WindowsVersion::Product>(reported.wProductType);
    if (const auto product = ReadRegistryText(HKEY_LOCAL_MACHINE, kProductOptionsKey, "ProductType")) {
        version.registry_product = Widen(*product);
    }
    std::ranges::move(DescribeWindows(version), std::back_inserter(items));
}

void GatherComponents(SysInfoItems& items) {
    AddItem(items, "IE_Version", ReadRegistryText(HKEY_LOCAL_MACHINE, kBrowserKey, "Version"));
    AddItem(items, "IE_UserAgent", ReadRegistryText(HKEY_CURRENT_USER, kInternetSettingsKey, "User Agent"));
    if (ReadRegistryNumber(HKEY_CURRENT_USER, kInternetSettingsKey, "ProxyEnable").value_or(0) != 0) {
        AddProxies(items, ReadRegistryText(HKEY_CURRENT_USER, kInternetSettingsKey, "ProxyServer").value_or(""));
    }

    auto data_access = ReadRegistryText(HKEY_LOCAL_MACHINE, kDataAccessKey, "FullInstallVer");
    if (!data_access) data_access = ReadRegistryText(HKEY_LOCAL_MACHINE, kDataAccessKey, "Version");
    AddItem(items, "ADO_Version", data_access);
}

void GatherModules(SysInfoItems& items) {
    NumberedItems modules(items, "Module_");
    MEMORY_BASIC_INFORMATION region;
    for (uintptr_t address = 0; VirtualQuery(reinterpret_cast<void*>(address), &region, sizeof region);
         address += region.RegionSize) {
        const bool starts_allocation = region.AllocationBase && region.AllocationBase == region.BaseAddress;
        if (region.State != MEM_COMMIT || region.Type == MEM_MAPPED || !starts_allocation) continue;
        std::array<char, 1024> file;
        if (const DWORD length =
                GetModuleFileNameA(static_cast<HMODULE>(region.AllocationBase), file.data(), file.size())) {
            modules.Add({file.data(), length});
        }
    }
}

}  // namespace tavrix
