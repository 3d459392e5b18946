#include "server/http/webdav.h"

#include "core/paths.h"
#include "platform/file_path.h"
#include "platform/windows_family.h"
#include "server/http/events_files.h"
#include "server/http/url_path.h"
#include "server/http/url_text.h"
#include "storage/files/disk_source.h"
#include "storage/files/file_draft.h"
#include "storage/files/folder_entry.h"

namespace tavrix {
namespace {

constexpr size_t kUploadBlockSize = 1024;

// The root is an entry of a folder outside the site, so no request may replace, move or remove it.
bool IsRoot(std::wstring_view path_below_root) {
    return path_below_root.size() <= 1;
}

bool NamesRoot(const Route& route) {
    return IsRoot(std::wstring_view(route.site_path).substr(route.folder_key.size()));
}

bool Rename(const std::wstring& from, const std::wstring& to) {
    return CallNarrowOrWide(MoveFileA, MoveFileW, from.c_str(), to.c_str());
}

// What no site allows, as it would make the server run what a client wrote, or show a script's source: to make,
// change, remove or copy out an events file, and to give a script a name that is served as text. COPY and MOVE, which
// have a destination, may take a whole folder along.
bool IsForbidden(const HttpExchange& exchange, const CKivDictionary& hosts, const std::string* destination) {
    const Route& route = exchange.route;
    const EventsFiles events_files(hosts);
    const bool moves_folders = destination != nullptr;
    if (events_files.Reaches(DiskPathOf(route.file_path), moves_folders)) return true;
    if (!destination) return false;
    if (events_files.Reaches(DiskPathOf(*destination), moves_folders)) return true;
    const std::string_view name =
        std::string_view(route.file_path).substr(0, route.file_path.find_last_not_of('\\') + 1);
    return route.site->enable_script && ScriptKindOf(name) != ScriptKind::kNone &&
           ScriptKindOf(*destination) == ScriptKind::kNone;
}

HRESULT StoreBody(RequestBody& body, CKivSafeFile& file) {
    return CatchStatus([&] {
        std::array<uint8_t, kUploadBlockSize> block;
        while (const size_t count = body.Read(block)) file.Write({block.data(), count});
        return S_OK;
    });
}

// A file that a download or another program has open can't be replaced until they let it go.
bool IsHeld(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

// The body takes the file's place only once all of it is on disk.
HttpStatus Put(HttpExchange& exchange, const std::wstring& path) {
    if (NamesRoot(exchange.route) || exchange.route.names_directory() || IsFolderOnDisk(path)) {
        return HttpStatus::kNotImplemented;
    }
    const std::unique_ptr<FileDraft> draft = FileDraft::Create(path);
    if (!draft) {
        // As for MKCOL, the folders on the way must be made first.
        const bool has_folder = IsFolderOnDisk(path.substr(0, path.rfind(L'\\')));
        return has_folder ? HttpStatus::kNotImplemented : HttpStatus::kConflict;
    }
    if (FAILED(StoreBody(exchange.body, draft->file()))) return HttpStatus::kInternalError;
    if (exchange.body.broke_off()) return HttpStatus::kBadRequest;
    if (draft->Commit()) return HttpStatus::kCreated;
    return IsHeld(GetLastError()) ? HttpStatus::kLocked : HttpStatus::kNotImplemented;
}

HttpStatus Delete(const Route& route, const std::wstring& path) {
    if (NamesRoot(route)) return HttpStatus::kLocked;
    const bool removed =
        IsFolderOnDisk(path) ? CallNarrowOrWide(RemoveDirectoryA, RemoveDirectoryW, path.c_str()) : RemoveFile(path);
    return removed ? HttpStatus::kNoContent : HttpStatus::kLocked;
}

HttpStatus MakeFolder(const std::wstring& path) {
    const bool made = CallNarrowOrWide(CreateDirectoryA, CreateDirectoryW, path.c_str(), nullptr);
    return made ? HttpStatus::kCreated : HttpStatus::kConflict;
}

// Nothing unless it lies inside the folder that serves the request, whichever way it is spelled.
std::optional<std::string> DestinationOf(const HttpExchange& exchange, const CKivDictionary& hosts) {
    const RequestHead& request = exchange.request;
    const ComPtr<CKivHttpHost> host = FindHost(hosts, request.host_name);
    if (!host) return std::nullopt;
    const UINT code_page = request.utf8_names ? CP_UTF8 : GetThreadCodePage();
    const Route destination = ResolvePath(host, WithoutOrigin(request.Field("Destination")), code_page);
    const Route& source = exchange.route;
    if (destination.file_path.empty() || destination.serving != source.serving || NamesRoot(destination) ||
        FoldedFileName(destination.folder_key) != FoldedFileName(source.folder_key)) {
        return std::nullopt;
    }
    return destination.file_path;
}

HttpStatus CopyOrMove(HttpExchange& exchange, const CKivDictionary& hosts, const std::wstring& source) {
    const std::optional<std::string> destination = DestinationOf(exchange, hosts);
    if (!destination || NamesRoot(exchange.route)) return HttpStatus::kConflict;
    if (IsForbidden(exchange, hosts, &*destination)) return HttpStatus::kForbidden;
    const std::wstring target = DiskPathOf(*destination);
    std::wstring source_file;
    std::wstring target_file;
    if (FAILED(CanonicalPathOf(source, &source_file)) || FAILED(CanonicalPathOf(target, &target_file))) {
        return HttpStatus::kConflict;
    }
    for (std::wstring* path : {&source_file, &target_file}) {
        if (path->ends_with(L'\\')) path->pop_back();
    }
    if (!ExistsOnDisk(source)) return HttpStatus::kNotFound;
    if (source_file == target_file) return HttpStatus::kForbidden;
    if (target_file.starts_with(source_file + L'\\')) return HttpStatus::kConflict;
    const bool is_move = exchange.request.method == HttpMethod::kMove;
    // A move never replaces its target, whatever Overwrite says.
    if (is_move && ExistsOnDisk(target)) return HttpStatus::kPreconditionFailed;
    if (is_move) return Rename(source, target) ? HttpStatus::kCreated : HttpStatus::kNotFound;
    // A copy of a large file keeps its worker a while, for a request of a few bytes.
    const BodyWaits::Place place(exchange.worker.body_waits);
    if (!place.is_held()) return AnswerBusy(exchange.response);
    const bool done = CallNarrowOrWide(CopyFileA, CopyFileW, source.c_str(), target.c_str(), FALSE);
    return done ? HttpStatus::kCreated : HttpStatus::kNotFound;
}

}  // namespace

HttpStatus AnswerOptions(HttpExchange& exchange) {
    std::string allowed = "OPTIONS, GET, HEAD";
    if (exchange.route.site->enable_browse) allowed += ", PROPFIND";
    if (exchange.route.site->enable_write) allowed += ", DELETE, PUT, POST, MOVE, MKCOL, PROPPATCH";
    ResponseWriter& response = exchange.response;
    response.AddRawHeader("DAV", "1, 2");
    response.AddRawHeader("Public", "OPTIONS, GET, HEAD, DELETE, PUT, POST, MOVE, MKCOL, PROPFIND, PROPPATCH");
    response.AddRawHeader("Allow", allowed);
    response.AddRawHeader("Cache-Control", "private");
    return HttpStatus::kOk;
}

HttpStatus ChangeResource(HttpExchange& exchange, const CKivDictionary& hosts) {
    if (!exchange.route.site->enable_write) return HttpStatus::kForbidden;
    const std::wstring path = DiskPathOf(exchange.route.file_path);
    const HttpMethod method = exchange.request.method;
    if (method == HttpMethod::kCopy || method == HttpMethod::kMove) return CopyOrMove(exchange, hosts, path);
    if (IsForbidden(exchange, hosts, /*destination=*/nullptr)) return HttpStatus::kForbidden;
    switch (method) {
        case HttpMethod::kPut:
            return Put(exchange, path);
        case HttpMethod::kDelete:
            return Delete(exchange.route, path);
        default:
            return MakeFolder(path);
    }
}

}  // namespace tavrix
