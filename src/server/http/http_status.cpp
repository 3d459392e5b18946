/*
 * Turns status codes into the texts of status lines and back. Both directions rest on CodeOf,
 * which reads the number at the front of a text, so the table needs no separate column of codes.
 */
#include "server/http/http_status.h"

#include <algorithm>
#include <charconv>

#include "platform/ascii.h"

namespace tavrix {
namespace {

// Each text has to begin with its code. The entry for 500 must stay, since StatusText falls back
// on it and would otherwise call itself without end.
constexpr std::string_view kStatusTexts[] = {
    "100 Continue",
    "101 Switching Protocols",
    "102 Processing",
    "200 OK",
    "201 Created",
    "202 Accepted",
    "203 Non-Authoritative Information",
    "204 No Content",
    "205 Reset Content",
    "206 Partial Content",
    "207 Multi-Status",
    "300 Multiple Choices",
    "301 Moved Permanently",
    "302 Object moved",
    "303 See Other",
    "304 Not Modified",
    "305 Use Proxy",
    "306 unused",
    "307 Temporary Redirect",
    "400 Bad Request",
    "401 Authorization Required",
    "402 Payment Required",
    "403 Forbidden",
    "404 File Not Found",
    "405 Method Not Allowed",
    "406 Not Acceptable",
    "407 Proxy Authentication Required",
    "408 Request Time-out",
    "409 Conflict",
    "410 Gone",
    "411 Length Required",
    "412 Precondition Failed",
    "413 Request Entity Too Large",
    "414 Request-URI Too Large",
    "415 Unsupported Media Type",
    "416 Requested Range Not Satisfiable",
    "417 Expectation Failed",
    "418 Host Not Found",
    "419 unused",
    "420 unused",
    "421 unused",
    "422 Unprocessable Entity",
    "423 Locked",
    "424 Failed Dependency",
    "500 Internal Server Error",
    "501 Method Not Implemented",
    "502 Bad Gateway",
    "503 Service Temporarily Unavailable",
    "504 Gateway Time-out",
    "505 HTTP Version Not Supported",
    "506 Variant Also Negotiates",
    "507 Insufficient Storage",
    "508 unused",
    "509 unused",
    "510 Not Extended",
};

// Parsing stops at the first character that isn't a digit, so `404 File Not Found` gives 404. Text
// that doesn't begin with a number, even one with a space in front, leaves 0.
int CodeOf(std::string_view status_text) {
    int code = 0;
    std::from_chars(status_text.data(), status_text.data() + status_text.size(), code);
    return code;
}

}  // namespace

// A code such as 299 isn't in the table and comes out as `500 Internal Server Error`. The view
// points into static text and stays valid.
std::string_view StatusText(HttpStatus status) {
    const auto found = std::ranges::find(kStatusTexts, static_cast<int>(status), CodeOf);
    return found != std::end(kStatusTexts) ? *found : StatusText(HttpStatus::kInternalError);
}

// The text may come from a script, hence the trimming: ` 304 Not Modified` would otherwise read as
// 0 and be allowed a body. Division picks out the 1xx range, as 101 / 100 is 1.
bool StatusAllowsBody(std::string_view status_text) {
    const int code = CodeOf(TrimSpace(status_text));
    return code / 100 != 1 && HttpStatus(code) != HttpStatus::kNoContent &&
           HttpStatus(code) != HttpStatus::kNotModified;
}

}  // namespace tavrix
