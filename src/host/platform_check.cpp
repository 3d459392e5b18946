#include "host/platform_check.h"

#include <string_view>

#include "platform/registry.h"

namespace tavrix {
namespace {

bool IsRecentEnough(const OSVERSIONINFOA& version) {
    if (version.dwMajorVersion != 4 || version.dwMinorVersion != 0) return version.dwMajorVersion >= 4;
    constexpr size_t kNumberAt = std::string_view("Service Pack ").size();
    const std::string_view service_pack = version.szCSDVersion;
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT &&
           (service_pack.size() > kNumberAt + 1 || (service_pack.size() > kNumberAt && service_pack[kNumberAt] >= '4'));
}

}  // namespace

bool IsSuitablePlatform() {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    return GetVersionExA(&version) && IsRecentEnough(version) &&
           ReadRegistryText(HKEY_LOCAL_MACHINE, R"(Software\Microsoft\Internet Explorer)", "Version");
}

}  // namespace tavrix
