#include "server/http/route.h"

#include "core/paths.h"
#include "server/http/url_path.h"
#include "server/http/url_text.h"
#include "storage/files/application_paths.h"

namespace tavrix {
namespace {

ComPtr<CKivHttpHost> HostNamed(const CKivDictionary& hosts, std::wstring_view name) {
    const std::optional<Variant> entry = hosts.Lookup(name);
    return entry ? CKivHttpHost::From(*entry) : nullptr;
}

// Cuts `path` down to the key of the folder that it answers.
ComPtr<CKivHttpHost> FindFolder(const CKivDictionary& folders, std::wstring_view& path) {
    for (;; path = path.substr(0, path.rfind(L'\\'))) {
        if (auto folder = HostNamed(folders, path); folder || path.empty()) return folder;
    }
}

}  // namespace

std::string Route::NormalUrlPath() const {
    std::wstring path = site_path;
    std::ranges::replace(path, L'\\', L'/');
    return Narrow(path);
}

// Tries the name, then each part of it after a dot, then the empty name. The server's contents hold nothing but hosts.
ComPtr<CKivHttpHost> FindHost(const CKivDictionary& hosts, std::string_view name) {
    const std::wstring whole = Widen(name);
    std::optional<std::wstring_view> next = std::wstring_view(whole);
    const std::optional<Variant> entry = hosts.LookupFirst([&] {
        const std::optional<std::wstring_view> tried = next;
        if (!tried || tried->empty()) {
            next.reset();
        } else {
            const size_t dot = tried->find(L'.');
            next = dot == std::wstring_view::npos ? L"" : tried->substr(dot + 1);
        }
        return tried;
    });
    return entry ? CKivHttpHost::From(*entry) : nullptr;
}

Route ResolvePath(const ComPtr<CKivHttpHost>& host, std::string_view url_path, UINT code_page) {
    Route route;
    route.application_host = host;
    route.site = host->settings();
    route.decoded_path = DecodeUrlText(url_path, code_page);
    const std::optional<std::wstring> confined = ConfineUrlPath(route.decoded_path);
    if (!confined) return route;

    route.site_path = *confined;
    std::wstring_view key = route.site_path;
    if (const ComPtr<CKivHttpHost> folder = FindFolder(*host->Contents(), key)) {
        route.folder_key = key;
        route.site = folder->settings();
        if (!route.site->global_application) route.application_host = folder;
    }
    std::wstring rest = route.site_path.substr(key.size());
    if (rest.empty() && route.names_directory()) rest.push_back(L'\\');
    route.file_path = FilePathBelow(route.site->root, rest).value_or("");
    return route;
}

std::optional<std::string> FilePathBelow(std::string_view root, std::wstring_view path) {
    // A character that the code page lacks has become a wildcard.
    const std::string narrow = Narrow(path);
    if (narrow.find('?') != std::string::npos) return std::nullopt;
    std::optional<std::string> file = NormalizePath(root, narrow);
    if (file && file->empty()) file->push_back('\\');
    return file;
}

std::wstring DiskPathOf(std::string_view file_path) {
    return InApplicationDirectory(Widen(file_path.substr(1)));
}

}  // namespace tavrix
