#include "server/http/webdav.h"

#include "core/paths.h"
#include "platform/file_path.h"
#include "platform/windows_family.h"
#include "server/http/url_path.h"
#include "server/http/url_text.h"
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

HRESULT StoreBody(RequestBody& body, CKivSafeFile& file) {
    return CatchStatus([&] {
        std::array<uint8_t, kUploadBlockSize> block;
        while (const size_t count = body.Read(block)) file.Write({block.data(), count});
        return S_OK;
    });
}

// The body takes the file's place only once all of it is on disk.
HttpStatus Put(HttpExchange& exchange, const std::wstring& path) {
    if (NamesRoot(exchange.route) || exchange.route.names_directory()) return HttpStatus::kNotImplemented;
    const std::unique_ptr<FileDraft> draft = FileDraft::Create(path);
    if (!draft) return HttpStatus::kNotImplemented;
    if (FAILED(StoreBody(exchange.body, draft->file()))) return HttpStatus::kInternalError;
    if (exchange.body.broke_off()) return HttpStatus::kBadRequest;
    return draft->Commit() ? HttpStatus::kCreated : HttpStatus::kNotImplemented;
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

// Nothing unless it lies inside the folder that serves the request.
std::optional<std::string> DestinationOf(const HttpExchange& exchange) {
    const RequestHead& request = exchange.request;
    const UINT code_page = request.utf8_names ? CP_UTF8 : GetThreadCodePage();
    const auto path = ConfineUrlPath(DecodeUrlText(WithoutOrigin(request.Field("Destination")), code_page));
    const auto below_root = path ? PathBelow(exchange.route.folder_key, *path) : std::nullopt;
    if (!below_root || IsRoot(*below_root)) return std::nullopt;
    return FilePathBelow(exchange.route.site->root, *below_root);
}

HttpStatus CopyOrMove(const HttpExchange& exchange, const std::wstring& source) {
    const Route& route = exchange.route;
    const std::optional<std::string> destination = DestinationOf(exchange);
    if (!destination || NamesRoot(route)) return HttpStatus::kConflict;
    // Under its new name the script would be served as text.
    const std::string_view name =
        std::string_view(route.file_path).substr(0, route.file_path.find_last_not_of('\\') + 1);
    if (route.site->enable_script && IsScriptExtension(name) && !IsScriptExtension(*destination))
        return HttpStatus::kForbidden;
    const std::wstring target = DiskPathOf(*destination);
    const bool done = exchange.request.method == HttpMethod::kMove
                          ? Rename(source, target)
                          : CallNarrowOrWide(CopyFileA, CopyFileW, source.c_str(), target.c_str(), FALSE);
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

HttpStatus ChangeResource(HttpExchange& exchange) {
    if (!exchange.route.site->enable_write) return HttpStatus::kForbidden;
    const std::wstring path = DiskPathOf(exchange.route.file_path);
    switch (exchange.request.method) {
        case HttpMethod::kPut:
            return Put(exchange, path);
        case HttpMethod::kDelete:
            return Delete(exchange.route, path);
        case HttpMethod::kMkcol:
            return MakeFolder(path);
        default:
            return CopyOrMove(exchange, path);
    }
}

}  // namespace tavrix
