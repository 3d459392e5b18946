#include "server/pages/request_collections.h"

#include "server/http/url_text.h"
#include "server/pages/cookie.h"
#include "server/pages/form_text.h"
#include "server/pages/upload.h"
#include "system/version_resource.h"

namespace tavrix {
namespace {

// What a field of a form may take in memory besides its bytes: its entry, its object, its texts in wide characters.
// A field of its own name takes about 40 pointers' worth.
constexpr size_t kFieldMemory = 64 * sizeof(void*);

ComPtr<CKivRequestDictionary> MakeStringLists(std::string_view raw_text = {}) {
    return MakeObject<CKivRequestDictionary>(CKivStringList::SharedEmpty(), Widen(raw_text));
}

// Empty when the fields would take more memory than the request may have.
ComPtr<CKivRequestDictionary> ParseUploads(std::string_view body, RequestBody& held_for) {
    auto form = MakeObject<CKivRequestDictionary>(CKivUploadList::SharedEmpty());
    const std::vector<FormPart> parts = ParseMultipart(body);
    if (!held_for.Hold(parts.size() * kFieldMemory)) return form;
    for (const FormPart& part : parts) {
        form->FindOrAdd<CKivUploadList>(Widen(part.name))->Append(Variant(MakeObject<CKivUploadData>(part)));
    }
    return form;
}

// Before the fields are cut out of the text: their places alone may take many times its size.
bool HoldFields(RequestBody& held_for, std::string_view text, char separator) {
    const size_t most_fields = std::ranges::count(text, separator) + 1;
    return held_for.Hold(most_fields * kFieldMemory);
}

std::string VariableName(std::string_view header_name) {
    std::string name = "HTTP_";
    for (const char c : header_name) name += c == '-' ? '_' : ToUpperAscii(c);
    return name;
}

}  // namespace

ComPtr<CKivRequestDictionary> ParseUrlEncoded(std::string_view text) {
    auto fields = MakeStringLists(text);
    for (const auto& [name, value] : SplitForm(text)) {
        fields->FindOrAdd<CKivStringList>(DecodeUrlText(name))->Append(Variant(DecodeUrlText(value)));
    }
    return fields;
}

ComPtr<CKivRequestDictionary> ReadForm(HttpExchange& exchange) {
    const RequestHead& request = exchange.request;
    const bool is_multipart = EqualsNoCase(request.MediaType(), "multipart/form-data");
    const bool is_form = is_multipart || EqualsNoCase(request.MediaType(), "application/x-www-form-urlencoded");
    const LONG limit = exchange.worker.max_form_size;
    const size_t length = request.content_length;
    if (!is_form || (limit != 0 && limit < request.content_length) || exchange.body.unread() < length) {
        return MakeStringLists();
    }
    const std::string body = exchange.body.ReadUpTo(length);
    if (body.size() < length) return MakeStringLists();
    if (is_multipart) return ParseUploads(body, exchange.body);
    if (!HoldFields(exchange.body, body, '&')) return MakeStringLists();
    return ParseUrlEncoded(body);
}

ComPtr<CKivRequestDictionary> ReadCookies(HttpExchange& exchange) {
    const std::string_view header = exchange.request.cookies;
    if (!HoldFields(exchange.body, header, ';')) return ParseCookies("");
    return ParseCookies(header);
}

ComPtr<CKivRequestDictionary> ParseCookies(std::string_view header) {
    auto cookies = MakeObject<CKivRequestDictionary>(CKivReadCookie::SharedEmpty(), Widen(header));
    for (const auto& [name, value] : SplitCookies(header)) {
        cookies->FindOrAdd<CKivReadCookie>(DecodeUrlText(name))->Parse(value);
    }
    return cookies;
}

ComPtr<CKivRequestDictionary> BuildServerVariables(const HttpExchange& exchange) {
    const RequestHead& request = exchange.request;
    const CKivSocket& socket = exchange.socket;
    const std::string url = Narrow(exchange.route.decoded_path);
    std::string all_http;
    std::string all_raw;
    for (const auto& [name, value] : request.fields) {
        all_http += VariableName(name) + ": " + value + "\n";
        all_raw += FormatHeaderLine(name, value);
    }

    auto variables = MakeStringLists();
    const auto add = [&](std::string_view name, std::string_view value) {
        variables->FindOrAdd<CKivStringList>(Widen(name))->Append(Variant(value));
    };
    add("ALL_HTTP", all_http);
    add("ALL_RAW", all_raw);
    add("APPL_PHYSICAL_PATH", exchange.route.site->root);
    add("CONTENT_LENGTH", std::to_string(request.content_length));
    add("CONTENT_TYPE", request.content_type);
    add("GATEWAY_INTERFACE", "CGI/1.1");
    add("PATH_INFO", url);
    add("PATH_TRANSLATED", exchange.route.file_path);
    add("QUERY_STRING", request.query);
    add("REQUEST_METHOD", request.method_name);
    add("REMOTE_ADDR", socket.RemoteAddress());
    add("REMOTE_PORT", std::to_string(socket.RemotePort()));
    add("REMOTE_HOST", socket.RemoteAddress());
    add("LOCAL_ADDR", socket.LocalAddress());
    add("LOCAL_PORT", std::to_string(socket.LocalPort()));
    add("SCRIPT_NAME", url);
    add("SERVER_NAME", request.host_name);
    add("SERVER_PORT", std::to_string(request.host_port));
    add("SERVER_PROTOCOL", request.version);
    add("SERVER_SOFTWARE", SystemCaption());
    add("URL", url);
    for (const auto& [name, value] : request.fields) add(VariableName(name), value);
    return variables;
}

}  // namespace tavrix
