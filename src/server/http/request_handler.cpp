/*
 * Turns a parsed request into a response status: finds its host, resolves its path to a route and
 * dispatches on the method. An empty Outcome means that nothing was found under that name, and
 * lets the next candidate try: another default document, then the folder's listing, and at last a
 * second decoding of the path. A status, even an error, ends the search. The route being tried
 * sits in `exchange`, where the helpers find it.
 */
#include "server/http/request_handler.h"

#include "core/paths.h"
#include "server/http/file_use.h"
#include "server/http/folder_views.h"
#include "server/http/static_file.h"
#include "server/http/webdav.h"
#include "server/pages/page_runner.h"
#include "storage/files/disk_source.h"

namespace tavrix {
namespace {

// A name that exists can be tried in both encodings. One that is to be made can't, so there the client has to say.
bool NamesExistingResource(HttpMethod method) {
    return IsRetrieval(method) || method == HttpMethod::kOptions || method == HttpMethod::kPropfind ||
           method == HttpMethod::kDelete;
}

Outcome ServeResource(HttpExchange& exchange, const CKivDictionary& hosts) {
    switch (UseOfServedFile(exchange.route.file_path, *exchange.route.site, hosts)) {
        case FileUse::kForbidden:
            return HttpStatus::kForbidden;
        case FileUse::kSend:
            return ServeStaticFile(exchange);
        case FileUse::kRunPage:
            return RunPage(exchange, /*is_page=*/true);
        case FileUse::kRunScript:
            return RunPage(exchange, /*is_page=*/false);
    }
    return HttpStatus::kInternalError;
}

Outcome ServeDirectory(HttpExchange& exchange, const CKivDictionary& hosts) {
    Route& route = exchange.route;
    for (const std::string& name : route.site->default_documents) {
        const std::optional<std::string> document = NormalizePath(route.file_path, name);
        if (!document) continue;
        // Lends the document's path to the route for this one try and puts the folder's path back
        // afterwards, which the next name and ListFolder rely on.
        const ScopedValue file_path(route.file_path, *document);
        if (const Outcome outcome = ServeResource(exchange, hosts)) return outcome;
    }
    return ListFolder(exchange, hosts);
}

Outcome Dispatch(HttpExchange& exchange, const CKivDictionary& hosts) {
    const HttpMethod method = exchange.request.method;
    if (method == HttpMethod::kUnknown) return HttpStatus::kBadRequest;
    // Comes before the check for a file path, so OPTIONS is answered even where the route leads to
    // no file.
    if (method == HttpMethod::kOptions) return AnswerOptions(exchange);
    if (exchange.route.file_path.empty()) return std::nullopt;
    if (method == HttpMethod::kPropfind) return DescribeResource(exchange, hosts);
    if (!IsRetrieval(method)) return ChangeResource(exchange, hosts);
    return exchange.route.names_directory() ? ServeDirectory(exchange, hosts) : ServeResource(exchange, hosts);
}

Outcome Follow(HttpExchange& exchange, const CKivDictionary& hosts, Route route) {
    exchange.route = std::move(route);
    exchange.response.SetSiteHeaders(exchange.route.site->header_lines);
    return Dispatch(exchange, hosts);
}

}  // namespace

HttpStatus HandleRequest(HttpExchange& exchange, const CKivDictionary& hosts) {
    exchange.hosts = &hosts;
    const RequestHead& request = exchange.request;
    const bool may_retry = NamesExistingResource(request.method);
    const ComPtr<CKivHttpHost> host = FindHost(hosts, request.host_name);
    if (!host) return may_retry ? HttpStatus::kHostNotFound : HttpStatus::kNotFound;

    const UINT code_page = !may_retry && request.utf8_names ? CP_UTF8 : GetThreadCodePage();
    Outcome outcome = Follow(exchange, hosts, ResolvePath(host, request.url_path, code_page));
    if (!outcome && may_retry) {
        Route as_utf8 = ResolvePath(host, request.url_path, CP_UTF8);
        // A plain ASCII path such as /docs/a.txt decodes alike both ways, so the same lookup isn't
        // repeated. %C3%A9 is two characters in code page 1252 but one in UTF-8, so it gets its
        // second try.
        if (as_utf8.decoded_path != exchange.route.decoded_path) outcome = Follow(exchange, hosts, std::move(as_utf8));
    }
    return outcome.value_or(HttpStatus::kNotFound);
}

}  // namespace tavrix
