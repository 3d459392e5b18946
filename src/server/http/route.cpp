#include "server/http/route.h"

#include "core/paths.h"
#include "platform/file_path.h"
#include "server/http/url_path.h"
#include "server/http/url_text.h"
#include "storage/files/application_paths.h"
#include "storage/files/disk_source.h"
#include "storage/files/folder_entry.h"

namespace tavrix {
namespace {

// A short name always holds a tilde, so any other name can only be its file's own, in a case that the file system
// disregards. Only these are worth asking the file system about.
bool MayBeShortName(std::wstring_view segment) {
    return segment.find(L'~') != std::wstring_view::npos;
}

std::wstring_view WithoutTrailingSeparator(std::wstring_view path) {
    return path.ends_with(L'\\') ? path.substr(0, path.size() - 1) : path;
}

// The long name of what `path` names in the application's files, if that is on disk.
std::optional<std::wstring> LongNameOf(std::wstring_view path) {
    std::vector<FolderEntry> found;
    if (FAILED(FindFolderEntries(PathOnDisk(path), &found))) return std::nullopt;
    return std::move(found.front().name);
}

// Spells out each segment that is a short name. Where on disk a segment is looked for depends on the folder that serves
// the segments before it, which may have been short names too. Below a name that is not on disk nothing is, so the
// search ends there, and a request pays for no more searches than the folders that exist. Nothing for a path that names
// no plain file after that.
std::optional<std::wstring> SpellOutShortNames(const CKivHttpHost& host, std::wstring path) {
    bool spelled_out = false;
    for (size_t start = 1; start < path.size();) {
        const size_t end = std::min(path.find(L'\\', start), path.size());
        const std::wstring_view segment(path.data() + start, end - start);
        std::optional<std::wstring> long_name;
        if (MayBeShortName(segment)) {
            const std::wstring_view parent(path.data(), start - 1);
            const auto [folder, key_length] = host.FolderFor(parent);
            const std::shared_ptr<const SiteSettings> site = folder ? folder->settings() : host.settings();
            long_name = LongNameOf(std::wstring(WithoutTrailingSeparator(Widen(site->root))) +
                                   std::wstring(parent.substr(key_length)) + L'\\' + std::wstring(segment));
            if (!long_name) break;
        }
        if (long_name && *long_name != segment) {
            path.replace(start, end - start, *long_name);
            start += long_name->size() + 1;
            spelled_out = true;
        } else {
            start = end + 1;
        }
    }
    // A long name is a plain name on the disk where it lies, but it need not be one in a URL.
    return spelled_out ? ConfineUrlPath(path) : std::optional(std::move(path));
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
    route.serving = route.application_host = host;
    route.site = host->settings();
    route.decoded_path = DecodeUrlText(url_path, code_page);
    const std::optional<std::wstring> confined = ConfineUrlPath(route.decoded_path);
    const std::optional<std::wstring> spelled = confined ? SpellOutShortNames(*host, *confined) : std::nullopt;
    if (!spelled) return route;

    route.site_path = *spelled;
    const auto [folder, key_length] = host->FolderFor(route.site_path);
    if (folder) {
        route.folder_key = route.site_path.substr(0, key_length);
        route.serving = folder;
        route.site = folder->settings();
        if (!route.site->global_application) route.application_host = folder;
    }
    std::wstring rest = route.site_path.substr(key_length);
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
