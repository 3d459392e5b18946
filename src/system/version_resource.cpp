#include "system/version_resource.h"

#include <cstring>

#include "build_settings.h"
#include "platform/bytes.h"
#include "platform/format.h"
#include "platform/resource_ids.h"
#include "platform/win32.h"

namespace tavrix {
namespace {

constexpr size_t kMaxCaptionLength = 91;
constexpr size_t kSearchedBytes = 4096;

// The fixed part follows three words and the key "VS_VERSION_INFO", aligned to four bytes.
constexpr size_t kFixedInfoOffset = 40;

ByteSpan VersionResource() {
    const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(kVersionResourceId), RT_VERSION);
    if (!found) return {};
    return {static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, found))), SizeofResource(nullptr, found)};
}

}  // namespace

const std::string& SystemCaption() {
    static const std::string caption = [] {
        VS_FIXEDFILEINFO version{};
        if (const ByteSpan resource = VersionResource(); resource.size() >= kFixedInfoOffset + sizeof version) {
            std::memcpy(&version, &resource[kFixedInfoOffset], sizeof version);
        }
        return Format(kCaptionFormat, '0' + HIWORD(version.dwFileVersionMS), '0' + LOWORD(version.dwFileVersionMS),
                      HIWORD(version.dwFileVersionLS))
            .substr(0, kMaxCaptionLength);
    }();
    return caption;
}

std::wstring ReleaseDateTime() {
    using namespace std::string_view_literals;
    constexpr std::wstring_view kKey = L"Release DateTime\0"sv;

    const ByteSpan resource = VersionResource();
    const std::wstring_view text(reinterpret_cast<const wchar_t*>(resource.data()),
                                 std::min(resource.size(), kSearchedBytes) / sizeof(wchar_t));
    const size_t key = text.find(kKey);
    if (key == std::wstring_view::npos) return {};
    const std::wstring_view value = text.substr(key + kKey.size());
    return std::wstring(value.substr(0, value.find(L'\0')));
}

}  // namespace tavrix
