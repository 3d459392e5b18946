/*
 * Builds the text that opens an HTTP response from two stores. Lines given to Add gather in one
 * string, in order and with repeats kept, while Set holds its names and values apart so that they
 * can still be replaced. Format joins both behind the status line and changes neither, and
 * CloseConnection edits the gathered string in place.
 */
#include "server/http/response_head.h"

namespace tavrix {
namespace {

constexpr std::string_view kKeepAliveLine = "Connection: Keep-Alive\r\n";
constexpr std::string_view kCloseLine = "Connection: Close\r\n";
constexpr size_t kTypicalLinesSize = 256;
constexpr size_t kTypicalNamedCount = 4;

constexpr std::string_view kStatusLineStart = "HTTP/1.1 ";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kSeparator = ": ";

size_t HeaderLineSize(std::string_view name, std::string_view value) {
    return name.size() + kSeparator.size() + value.size() + kLineEnd.size();
}

}  // namespace

std::string FormatHeaderLine(std::string_view name, std::string_view value) {
    std::string line;
    line.reserve(HeaderLineSize(name, value));
    AppendHeaderLine(line, name, value);
    return line;
}

void AppendHeaderLine(std::string& text, std::string_view name, std::string_view value) {
    text.append(name).append(kSeparator).append(value).append(kLineEnd);
}

ResponseHead::ResponseHead(std::string_view server, std::string_view date, bool keep_alive) : keep_alive_(keep_alive) {
    // Most heads are these lines and a few short ones.
    lines_.reserve(kTypicalLinesSize);
    named_.reserve(kTypicalNamedCount);
    Add("Server", server);
    Add("Date", date);
    // The Connection line is appended without Add's capacity check, so the line at this offset
    // exists however long the server text is.
    connection_line_ = lines_.size();
    lines_ += keep_alive ? kKeepAliveLine : kCloseLine;
}

void ResponseHead::CloseConnection() {
    // The test matters on a second call. The keep-alive line is 24 bytes and the closing one 19,
    // so replacing 24 bytes again would eat the first 5 of the line after it.
    if (keep_alive_) lines_.replace(connection_line_, kKeepAliveLine.size(), kCloseLine);
    keep_alive_ = false;
}

void ResponseHead::Add(std::string_view name, std::string_view value) {
    if (lines_.size() + HeaderLineSize(name, value) <= kLinesCapacity) AppendHeaderLine(lines_, name, value);
}

void ResponseHead::Set(std::string_view name, std::string_view value) {
    // Names match only in the same case, so a value must be replaced or removed under the spelling
    // it was set with.
    std::erase_if(named_, [&](const HeaderField& field) { return field.name == name; });
    if (!value.empty()) named_.push_back({std::string(name), std::string(value)});
}

std::string ResponseHead::Format(size_t room) const {
    const std::string_view status = status_text();
    size_t size = kStatusLineStart.size() + status.size() + kLineEnd.size() + lines_.size() + room;
    for (const HeaderField& field : named_) size += HeaderLineSize(field.name, field.value);
    std::string text;
    text.reserve(size);
    text.append(kStatusLineStart).append(status).append(kLineEnd).append(lines_);
    for (const HeaderField& field : named_) AppendHeaderLine(text, field.name, field.value);
    return text;
}

}  // namespace tavrix
