/*
 * Checks and reshapes paths that clients send. ConfineUrlPath refuses forbidden characters first,
 * has PathBuilder rebuild the text, and looks for a server form and device names in the result.
 * WithoutOrigin cuts an address down to its path.
 */
#include "server/http/url_path.h"

#include <algorithm>

#include "core/path_builder.h"
#include "platform/ascii.h"

namespace tavrix {
namespace {

constexpr std::wstring_view kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$", L"CLOCK$"};
constexpr std::wstring_view kPortNumbers = L"123456789\u00B9\u00B2\u00B3";

// The double quote and the angle brackets are wildcards too, when a folder is searched.
bool IsForbidden(wchar_t c) {
    return c < L' ' || c == 0x7F || std::wstring_view(L":*?\"<>|").find(c) != std::wstring_view::npos;
}

// A device answers to its name with any extension.
bool IsDevice(std::wstring_view segment) {
    const std::wstring_view name = TrimSpace(segment.substr(0, segment.find(L'.')));
    if (name.size() == 4 && (StartsWithNoCase(name, L"COM") || StartsWithNoCase(name, L"LPT"))) {
        // The name ends at the first dot, so COM1.log counts as COM1 and is a device, while COM0
        // and COMX are not.
        return kPortNumbers.find(name.back()) != std::wstring_view::npos;
    }
    return std::ranges::any_of(kDevices, [&](std::wstring_view device) { return EqualsNoCase(name, device); });
}

bool NamesDevice(std::wstring_view path) {
    while (!path.empty()) {
        const size_t separator = path.rfind(L'\\');
        if (IsDevice(path.substr(separator + 1))) return true;
        // The path has to begin with a backslash: the cut there, at position 0, leaves it empty
        // and ends the loop.
        path = path.substr(0, separator);
    }
    return false;
}

}  // namespace

std::optional<std::wstring> ConfineUrlPath(std::wstring_view decoded) {
    if (std::ranges::any_of(decoded, IsForbidden)) return std::nullopt;
    std::wstring path = PathBuilder(decoded).text();
    if (path.starts_with(L"\\\\") || NamesDevice(path)) return std::nullopt;
    return path;
}

std::string_view WithoutOrigin(std::string_view address) {
    for (const std::string_view scheme : {"http://", "https://"}) {
        const size_t slash = address.find('/', scheme.size());
        if (StartsWithNoCase(address, scheme) && slash != std::string_view::npos) return address.substr(slash);
    }
    return address;
}

}  // namespace tavrix
