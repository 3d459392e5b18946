// How this machine and its user are set up.
#include "platform/win32.h"

#include <lm.h>
#include <shlobj.h>

#include <array>

#include "library/sysinfo/gatherers.h"
#include "library/sysinfo/item_list.h"
#include "platform/registry.h"
#include "platform/unique_handle.h"

namespace tavrix {
namespace {

constexpr char kNetworkProviderKey[] = R"(SYSTEM\CurrentControlSet\Services\MSNP32\NetworkProvider)";
constexpr char kNetworkSetupKey[] = R"(SYSTEM\CurrentControlSet\Services\VxD\VNETSUP)";
constexpr char kThemeKey[] = R"(Software\Microsoft\Windows\CurrentVersion\ThemeManager)";

constexpr std::pair<std::string_view, int> kShellFolders[] = {
    {"Folder_Desktop", CSIDL_DESKTOP},
    {"Folder_Favorites", CSIDL_FAVORITES},
    {"Folder_ProgramFiles", CSIDL_PROGRAM_FILES},
    {"Folder_ProgramFilesCommon", CSIDL_PROGRAM_FILES_COMMON},
    {"Folder_Programs", CSIDL_PROGRAMS},
    {"Folder_StartMenu", CSIDL_STARTMENU},
    {"Folder_MyDocuments", CSIDL_PERSONAL},
};

// The text that `fill(buffer, size)` writes, unless it answers zero.
template <typename Fill>
std::optional<std::string> AskForText(Fill fill) {
    std::array<char, 1024> buffer = {};
    if (!fill(buffer.data(), buffer.size() - 1)) return std::nullopt;
    return buffer.data();
}

std::optional<std::wstring> ReadLanGroup() {
    const UniqueModule library(LoadLibraryA("Netapi32.dll"));
    const auto get_info = FindFunction<decltype(&NetWkstaGetInfo)>(library.get(), "NetWkstaGetInfo");
    const auto free_buffer = FindFunction<decltype(&NetApiBufferFree)>(library.get(), "NetApiBufferFree");
    BYTE* buffer = nullptr;
    if (!get_info || !free_buffer || get_info(nullptr, 100, &buffer) != NERR_Success) return std::nullopt;
    const ScopeExit release([&] { free_buffer(buffer); });
    const wchar_t* group = reinterpret_cast<const WKSTA_INFO_100*>(buffer)->wki100_langroup;
    return group ? std::optional<std::wstring>(group) : std::nullopt;
}

std::wstring ReadDomain() {
    if (const auto group = ReadLanGroup()) return *group;
    const auto agent = ReadRegistryText(HKEY_LOCAL_MACHINE, kNetworkProviderKey, "AuthenticatingAgent");
    if (agent && !agent->empty()) return Widen(*agent);
    return Widen(ReadRegistryText(HKEY_LOCAL_MACHINE, kNetworkSetupKey, "Workgroup").value_or(""));
}

}  // namespace

void GatherNames(SysInfoItems& items) {
    const LANGID language = GetSystemDefaultLangID();
    AddItem(items, "System_LanguageID", std::to_string(language));
    AddItem(items, "System_Language",
            AskForText([&](char* text, DWORD size) { return VerLanguageNameA(language, text, size); }));
    items.push_back({L"System_Domain", ReadDomain()});
    AddItem(items, "System_Name", AskForText([](char* text, DWORD size) { return GetComputerNameA(text, &size); }));
    AddItem(items, "System_User", AskForText([](char* text, DWORD size) { return GetUserNameA(text, &size); }));
}

void GatherFolders(SysInfoItems& items) {
    AddItem(items, "Folder_Windows", AskForText(GetWindowsDirectoryA));
    AddItem(items, "Folder_System", AskForText(GetSystemDirectoryA));

    const UniqueModule library(LoadLibraryA("SHFolder.dll"));
    const auto get_path = FindFunction<decltype(&SHGetFolderPathA)>(library.get(), "SHGetFolderPathA");
    if (!get_path) return;
    for (const auto& [name, folder] : kShellFolders) {
        const auto fill = [&](char* path, DWORD) {
            return get_path(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK;
        };
        AddItem(items, name, AskForText(fill));
    }
}

void GatherTimeZone(SysInfoItems& items) {
    TIME_ZONE_INFORMATION zone;
    if (GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) return;
    items.push_back({L"TimeZone_Name", {zone.StandardName, wcsnlen(zone.StandardName, std::size(zone.StandardName))}});
    AddItem(items, "TimeZone", std::to_string(zone.Bias / -60));
}

void GatherScreen(SysInfoItems& items) {
    AddItem(items, "Screen_Width", std::to_string(GetSystemMetrics(SM_CXSCREEN)));
    AddItem(items, "Screen_Height", std::to_string(GetSystemMetrics(SM_CYSCREEN)));
    if (const HDC screen = GetDC(nullptr)) {
        const ScopeExit release([screen] { ReleaseDC(nullptr, screen); });
        AddItem(items, "Screen_Color", std::to_string(GetDeviceCaps(screen, BITSPIXEL)) + " bit");
    }
    AddItem(items, "XPThemeActive", ReadRegistryText(HKEY_CURRENT_USER, kThemeKey, "ThemeActive").value_or("0"));
}

}  // namespace tavrix
