// What the server does with one of the application's files when a request reaches it, by the settings of the site
// that it belongs to. A URL, Server.Execute, Server.Transfer and Response.MapToFile all ask here, so that no way of
// reaching a file runs what its folder would not run, or shows what its folder would not show.
#pragma once

#include <string_view>

#include "core/dictionary.h"
#include "server/http/site_settings.h"

namespace tavrix {

enum class FileUse { kForbidden, kSend, kRunPage, kRunScript };

// For a file that a URL leads to; `site` is that of the host or folder that serves the URL. An events file of any
// host among `hosts` is never sent.
FileUse UseOfServedFile(std::string_view file_path, const SiteSettings& site, const CKivDictionary& hosts);

// For a file that a page names. It takes the settings of the innermost host or folder among `hosts` whose root holds
// it on disk, however the name spells it, and `elsewhere` when it lies in none of them.
FileUse UseOfNamedFile(std::string_view file_path, const SiteSettings& elsewhere, const CKivDictionary& hosts);

}  // namespace tavrix
