/*
 * Parses a request head piece by piece as it arrives and fills a RequestHead. Add gathers bytes
 * into `line_` and hands each finished line to AddLine, which takes the request line first and
 * then the fields; the state they return decides whether more is wanted. The method and a host in
 * the target must be known before the fields, since both change how these are read. Some long
 * values are cut to a capacity, but doubt about where the body ends stops the parse.
 */
#include "server/http/request_head.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/http_date.h"
#include "platform/ascii.h"
#include "server/http/text_cursor.h"

namespace tavrix {
namespace {

constexpr size_t kMethodCapacity = 16;
constexpr size_t kUrlCapacity = 4096;
constexpr size_t kFieldCapacity = 128;
constexpr size_t kEncodingsCapacity = 32;

constexpr std::pair<std::string_view, HttpMethod> kMethods[] = {
    {"GET", HttpMethod::kGet},           {"POST", HttpMethod::kPost}, {"HEAD", HttpMethod::kHead},
    {"OPTIONS", HttpMethod::kOptions},   {"PUT", HttpMethod::kPut},   {"DELETE", HttpMethod::kDelete},
    {"MOVE", HttpMethod::kMove},         {"COPY", HttpMethod::kCopy}, {"MKCOL", HttpMethod::kMkcol},
    {"PROPFIND", HttpMethod::kPropfind},
};

HttpMethod MethodNamed(std::string_view name) {
    for (const auto& [known, method] : kMethods) {
        if (EqualsNoCase(name, known)) return method;
    }
    return HttpMethod::kUnknown;
}

// A CR that anything but the line's end follows; a CR that came last may still be followed by its LF.
bool HasLoneCarriageReturn(std::string_view line, size_t from) {
    // The first CR decides: if it is the last byte there is no other, and if it isn't, something
    // follows it. "a\rb" has a lone one, "ab\r" not yet.
    const size_t found = line.find('\r', from);
    return found != std::string_view::npos && found + 1 < line.size();
}

// The authority and the path of a target in absolute form, as proxies send it and servers must take it.
std::optional<std::pair<std::string_view, std::string_view>> SplitAbsoluteTarget(std::string_view target) {
    const size_t scheme = StartsWithNoCase(target, "http://") ? 7 : StartsWithNoCase(target, "https://") ? 8 : 0;
    if (scheme == 0) return std::nullopt;
    TextCursor cursor(target.substr(scheme));
    const std::string_view authority = cursor.TakeUntilAny("/");
    // After the scheme, host:8080/a gives "host:8080" and "/a", while a bare host gives the path
    // "/". The query has been split off before.
    return std::pair(authority, cursor.AtEnd() ? std::string_view("/") : cursor.rest());
}

bool IsVersion(std::string_view text) {
    return text.size() == 8 && StartsWithNoCase(text, "HTTP/") && text[6] == '.';
}

}  // namespace

std::string_view RequestHead::Field(std::string_view name) const {
    // The view points into `fields`, so it lasts only as long as they do. Of repeated fields the
    // first is answered.
    const auto found = std::ranges::find_if(fields, [&](const HeaderField& f) { return EqualsNoCase(f.name, name); });
    return found == fields.end() ? std::string_view() : found->value;
}

std::string_view RequestHead::MediaType() const {
    return TrimSpace(TextCursor(content_type).TakeField(';'));
}

// Answers how many bytes went into the head. What follows the blank line that ends it isn't taken,
// so the caller still has it as the start of the body.
size_t RequestHeadParser::Add(std::string_view bytes) {
    size_t taken = 0;
    while (WantsMore() && taken < bytes.size()) {
        const size_t end = std::min(bytes.find('\n', taken), bytes.size());
        const bool has_end = end < bytes.size();
        const size_t next = has_end ? end + 1 : end;
        // The byte before these may be a CR that waited to see what follows it.
        const size_t checked = line_.empty() ? 0 : line_.size() - 1;
        line_ += bytes.substr(taken, end - taken);
        size_ += next - taken;
        taken = next;
        if (size_ > kMaxHeadSize || HasLoneCarriageReturn(line_, checked)) {
            state_ = State::kMalformed;
        } else if (has_end) {
            std::string_view line = line_;
            if (line.ends_with('\r')) line.remove_suffix(1);
            AddLine(line);
            // Only now, since `line` is a view into `line_`.
            line_.clear();
        }
    }
    return taken;
}

// Once fields are being read an empty line ends the head; before the request line it is passed
// over.
void RequestHeadParser::AddLine(std::string_view line) {
    if (state_ == State::kFields) {
        state_ = line.empty() ? State::kComplete : ReadField(line);
    } else if (!line.empty()) {
        state_ = ReadRequestLine(line);
    }
}

RequestHeadParser::State RequestHeadParser::ReadRequestLine(std::string_view line) {
    TextCursor cursor(line);
    const std::string_view method = cursor.TakeUntilAny(" ");
    cursor.SkipAny(" ");
    std::string_view path = cursor.TakeUntilAny(" ?");
    const std::string_view query = cursor.Skip("?") ? cursor.TakeUntilAny(" ") : "";
    cursor.SkipAny(" ");
    const std::string_view version = cursor.rest();
    // A further space in the target ends up in the version: "GET /a b HTTP/1.1" leaves "b
    // HTTP/1.1", which is refused.
    if (path.empty() || !(version.empty() || IsVersion(version))) return State::kMalformed;
    if (const auto absolute = SplitAbsoluteTarget(path)) {
        path = absolute->second;
        ReadHost(absolute->first);
        host_from_target_ = true;
    }

    head_.method = MethodNamed(method);
    head_.method_name = method.substr(0, kMethodCapacity);
    head_.url_path = path.substr(0, kUrlCapacity);
    head_.query = query.substr(0, kUrlCapacity);
    head_.version = version;
    // A request line without a version has no fields after it, so the head is whole already.
    if (version.empty()) return State::kComplete;
    // HTTP/1.1 keeps the connection by default and HTTP/1.0 doesn't; a Connection field can still
    // change that.
    head_.keep_alive = version.back() > '0';
    return State::kFields;
}

RequestHeadParser::State RequestHeadParser::ReadField(std::string_view line) {
    if (++field_lines_ > kMaxFieldLines) return State::kMalformed;
    TextCursor cursor(line);
    const std::string_view name = cursor.TakeField(':');
    cursor.SkipAny(TextCursor::kBlanks);
    const std::string_view value = cursor.rest();

    // A proxy in front may honour a padded name. Overlooking it here would let a body pass for the next request.
    const std::string_view bare_name = TrimSpace(name);
    if (EqualsNoCase(bare_name, "Transfer-Encoding")) return State::kLengthRequired;
    if (EqualsNoCase(bare_name, "Content-Length") && (bare_name != name || !ReadContentLength(TrimSpace(value)))) {
        return State::kMalformed;
    }

    // Two hosts would let a proxy in front route by one while the server routes by the other.
    if (EqualsNoCase(bare_name, "Host") && std::exchange(has_host_, true)) return State::kMalformed;

    // Only now may an empty field be passed over: an empty Content-Length has been refused above,
    // and an empty Host has been counted.
    if (name.empty() || value.empty()) return State::kFields;
    head_.fields.push_back({std::string(name), std::string(value)});
    Interpret(name, TrimSpace(value));
    if (!IsRetrieval(head_.method)) InterpretForWebDav(name, TrimSpace(value));
    return State::kFields;
}

bool RequestHeadParser::ReadContentLength(std::string_view value) {
    int32_t length = 0;
    // from_chars would accept a minus sign, so the digits are checked first. 2147483647 is the
    // most that fits; 2147483648 fails as out of range.
    if (!std::ranges::all_of(value, IsAsciiDigit)) return false;
    if (std::from_chars(value.data(), value.data() + value.size(), length).ec != std::errc()) return false;
    // 10 repeated as 10 is accepted, but 10 and then 12 is refused, since the end of the body
    // would be in doubt.
    if (has_length_ && length != head_.content_length) return false;
    has_length_ = true;
    head_.content_length = length;
    return true;
}

void RequestHeadParser::Interpret(std::string_view name, std::string_view value) {
    if (EqualsNoCase(name, "Host")) {
        if (!host_from_target_) ReadHost(value);
    } else if (EqualsNoCase(name, "Connection")) {
        head_.keep_alive = EqualsNoCase(value, "Keep-Alive");
    } else if (EqualsNoCase(name, "User-Agent")) {
        head_.user_agent = value.substr(0, kFieldCapacity);
    } else if (EqualsNoCase(name, "Content-Type")) {
        head_.content_type = value.substr(0, kFieldCapacity);
    } else if (EqualsNoCase(name, "Accept-Encoding")) {
        head_.accepted_encodings = LowerAscii(std::string(value.substr(0, kEncodingsCapacity)));
    } else if (EqualsNoCase(name, "Cookie")) {
        head_.cookies = value;
    } else if (EqualsNoCase(name, "Range")) {
        head_.range = value;
    } else if (EqualsNoCase(name, "If-Modified-Since")) {
        head_.if_modified_since = ParseHttpDate(value);
    }
}

void RequestHeadParser::ReadHost(std::string_view value) {
    TextCursor cursor(value);
    head_.host_name = cursor.TakeField(':').substr(0, kFieldCapacity);
    // Without a port there are no digits to read, and from_chars leaves `host_port` as it was.
    std::from_chars(cursor.rest().data(), value.data() + value.size(), head_.host_port);
}

void RequestHeadParser::InterpretForWebDav(std::string_view name, std::string_view value) {
    if (EqualsNoCase(name, "User-Agent")) {
        // Turning the redirector away makes Windows fall back to its web-folder client, which needs no locks.
        if (StartsWithNoCase(value, "Microsoft-WebDAV-MiniRedir")) head_.method = HttpMethod::kUnknown;
    } else if (EqualsNoCase(name, "Content-Language")) {
        // The field's presence is enough, whatever its value. HandleRequest then decodes the path
        // as UTF-8 alone when the method gets no second try.
        head_.utf8_names = true;
    } else if (EqualsNoCase(name, "Depth")) {
        if (value != "0") head_.has_depth = true;
    }
}

}  // namespace tavrix
