#include "server/http/file_use.h"

#include "core/script_kind.h"
#include "platform/file_path.h"
#include "platform/text.h"
#include "server/http/events_files.h"
#include "server/http/http_host.h"
#include "storage/files/disk_source.h"

namespace tavrix {
namespace {

FileUse UseOfKind(ScriptKind kind, const SiteSettings& site) {
    if (kind == ScriptKind::kNone || !site.enable_script) return FileUse::kSend;
    // A site that runs scripts never shows their source, and events files run only for their events.
    if (kind == ScriptKind::kEvents) return FileUse::kForbidden;
    return kind == ScriptKind::kPage ? FileUse::kRunPage : FileUse::kRunScript;
}

std::optional<std::wstring> CanonicalFolder(std::string_view root) {
    std::wstring folder;
    if (FAILED(CanonicalPathOf(PathOnDisk(Widen(root)), &folder))) return std::nullopt;
    if (!folder.ends_with(L'\\')) folder.push_back(L'\\');
    return folder;
}

// Of the sites whose roots hold the file, the one with the longest root.
std::shared_ptr<const SiteSettings> SiteHolding(const std::wstring& canonical_file, const CKivDictionary& hosts) {
    std::shared_ptr<const SiteSettings> holder;
    size_t longest = 0;
    for (const ComPtr<CKivHttpHost>& host : CKivHttpHost::AllBelow(hosts)) {
        std::shared_ptr<const SiteSettings> site = host->settings();
        const std::optional<std::wstring> root = CanonicalFolder(site->root);
        if (root && root->size() > longest && canonical_file.starts_with(*root)) {
            longest = root->size();
            holder = std::move(site);
        }
    }
    return holder;
}

}  // namespace

FileUse UseOfServedFile(std::string_view file_path, const SiteSettings& site, const CKivDictionary& hosts) {
    const FileUse use = UseOfKind(ScriptKindOf(file_path), site);
    if (use == FileUse::kForbidden || !EventsFiles::MayBeOne(file_path)) return use;
    return EventsFiles(hosts).Reaches(PathOnDisk(Widen(file_path)), /*as_folder=*/false) ? FileUse::kForbidden : use;
}

FileUse UseOfNamedFile(std::string_view file_path, const SiteSettings& elsewhere, const CKivDictionary& hosts) {
    const std::wstring on_disk = PathOnDisk(Widen(file_path));
    std::wstring canonical;
    if (FAILED(CanonicalPathOf(on_disk, &canonical))) return FileUse::kForbidden;
    // The long name tells the kind: a short one may hide any extension. A colon past the drive names a stream of the
    // file, which is the file's source under another name.
    if (canonical.find(L':', 2) != std::wstring::npos) return FileUse::kForbidden;
    if (EventsFiles::MayBeOne(Narrow(canonical)) && EventsFiles(hosts).Reaches(on_disk, /*as_folder=*/false)) {
        return FileUse::kForbidden;
    }
    const std::shared_ptr<const SiteSettings> site = SiteHolding(canonical, hosts);
    return UseOfKind(ScriptKindOf(std::wstring_view(canonical)), site ? *site : elsewhere);
}

}  // namespace tavrix
