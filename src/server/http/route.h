#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/script_kind.h"
#include "server/http/http_host.h"

namespace tavrix {

// Where a request leads.
struct Route {
    bool names_directory() const { return site_path.ends_with(L'\\'); }
    // The site's path as a URL has it, not yet encoded.
    std::string NormalUrlPath() const;

    ComPtr<CKivHttpHost> serving;  // The host or folder.
    ComPtr<CKivHttpHost> application_host;
    std::shared_ptr<const SiteSettings> site;  // Of the host or folder that serves it.
    std::wstring decoded_path;                 // As the client spelled it.
    std::wstring site_path;                    // The same, confined, and with short names spelled out.
    std::wstring folder_key;                   // As the site path spells it.
    std::string file_path;                     // Below the site's root; empty when the URL can name no file.
};

// The host of that name, or else of its longest registered suffix, or else of the empty name; null without any.
ComPtr<CKivHttpHost> FindHost(const CKivDictionary& hosts, std::string_view name);

// `code_page` is that of the bytes in the URL. A request is routed by the long names of the folders and the file that
// it reaches, compared as the file system compares them, so that every spelling of a file gets the same settings.
Route ResolvePath(const ComPtr<CKivHttpHost>& host, std::string_view url_path, UINT code_page);

// The application's file for a confined path below a root; nothing for one that the file view can't spell.
std::optional<std::string> FilePathBelow(std::string_view root, std::wstring_view path);

// The place on disk of such a file.
std::wstring DiskPathOf(std::string_view file_path);

}  // namespace tavrix
