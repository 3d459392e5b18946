/*
 * Answers a request with a file from the application's file view, whole, in part or as not
 * modified. ServeStaticFile takes the path that routing found, and ServeMappedFile takes one that
 * a page chose and first checks how that file may be used. Both open the file and hand it to
 * SendFile, which sorts out failures before SendRange gives the file to the response. An empty
 * Outcome means that no file was there to send, and the caller decides what follows.
 */
#include "server/http/static_file.h"

#include "core/http_date.h"
#include "core/paths.h"
#include "platform/format.h"
#include "server/http/byte_range.h"
#include "server/http/content_type.h"
#include "server/http/file_use.h"
#include "server/http/throttled_log.h"
#include "server/http/url_text.h"
#include "storage/files/current_file_source.h"

namespace tavrix {
namespace {

constexpr int kRetryAfterSeconds = 5;

HttpStatus SendRange(HttpExchange& exchange, std::string_view content_type, std::unique_ptr<SourceFile> file) {
    ResponseWriter& response = exchange.response;
    // Read before the file is moved into the response, since the Content-Range lines need it
    // afterwards.
    const uint64_t size = file->GetLength();
    const ByteRange range = SelectRange(exchange.request.range, size);
    if (range.kind == ByteRange::Kind::kUnsatisfiable) {
        response.AddRawHeader("Content-Range", "bytes */" + std::to_string(size));
        return HttpStatus::kRangeNotSatisfiable;
    }

    response.AddRawHeader("Content-Type", content_type);
    response.SetFileBody(std::move(file), range.offset, range.length);
    if (range.kind == ByteRange::Kind::kWhole) return HttpStatus::kOk;
    // The last position is inclusive: offset 0 and length 500 of a 1000-byte file give "bytes
    // 0-499/1000".
    const uint64_t last = range.offset + range.length - 1;
    response.AddRawHeader("Content-Range", "bytes " + std::to_string(range.offset) + "-" + std::to_string(last) + "/" +
                                               std::to_string(size));
    return HttpStatus::kPartialContent;
}

// The file may well be there, so it is no 404.
HttpStatus Unavailable(HttpExchange& exchange, std::string_view path, HRESULT failure) {
    // Static, so that all calls share one log and its throttling spans requests.
    static ThrottledLog log;
    log.Write(Format("Cannot open the file \"%s\" (%08lX): ", std::string(path).c_str(), failure) +
              Narrow(SystemMessage(failure)));
    exchange.response.AddRawHeader("Retry-After", std::to_string(kRetryAfterSeconds));
    return HttpStatus::kServiceUnavailable;
}

Outcome SendFile(HttpExchange& exchange, std::string_view path, OpenedFile opened) {
    // Tested before the other failures, so damaged data gets an internal error without the
    // Retry-After that Unavailable adds.
    if (opened.failure == kDamagedData) return HttpStatus::kInternalError;
    if (FAILED(opened.failure)) return Unavailable(exchange, path, opened.failure);
    // No failure and no file: nothing is there. ServeMappedFile turns this into a 404.
    if (!opened.file) return std::nullopt;
    if (opened.file->is_packaged_script()) return HttpStatus::kForbidden;

    const std::chrono::sys_seconds modified = opened.file->GetFileTime();
    // Set before the dates are compared, so that the 304 carries it as well.
    exchange.response.SetResponseHeader("Last-Modified", FormatHttpDate(modified));
    const std::string content_type = GetMimeType(path);
    // Equality, not order, decides: a file replaced by an older copy is sent again. A request
    // without the date holds no value, which never equals one, so it gets the file.
    if (exchange.request.if_modified_since != ToHttpDate(modified)) {
        return SendRange(exchange, content_type, std::move(opened.file));
    }
    // A 304 carries the type as the whole answer would.
    exchange.response.AddRawHeader("Content-Type", content_type);
    return HttpStatus::kNotModified;
}

}  // namespace

Outcome ServeStaticFile(HttpExchange& exchange) {
    const Route& route = exchange.route;
    OpenedFile opened = OpenSourceFile(route.file_path);
    if (!opened.is_folder) return SendFile(exchange, route.file_path, std::move(opened));
    // A default document that is a folder would be redirected to for ever.
    if (route.names_directory()) return std::nullopt;
    // The site path has no trailing separator here, so \docs leads to /docs/. The request that
    // follows names a directory and takes the return above instead of another redirect.
    exchange.response.AddRawHeader("Location", EncodeUrlText(route.NormalUrlPath()) + "/");
    return HttpStatus::kObjectMoved;
}

HttpStatus ServeMappedFile(HttpExchange& exchange, std::string_view path) {
    const std::optional<std::string> name = NormalizePath(path);
    if (!name) return HttpStatus::kNotFound;
    // Judged by the normalized name, the same one that is opened below, and before opening, so a
    // file not meant for sending is refused whether or not it exists.
    if (UseOfNamedFile(*name, *exchange.route.site, *exchange.hosts) != FileUse::kSend) return HttpStatus::kForbidden;
    OpenedFile opened = OpenSourceFile(*name);
    if (opened.is_folder) return HttpStatus::kForbidden;
    return SendFile(exchange, *name, std::move(opened)).value_or(HttpStatus::kNotFound);
}

}  // namespace tavrix
