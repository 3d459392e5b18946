#include "server/http/response_head.h"

namespace tavrix {
namespace {

constexpr std::string_view kKeepAliveLine = "Connection: Keep-Alive\r\n";
constexpr std::string_view kCloseLine = "Connection: Close\r\n";

}  // namespace

std::string FormatHeaderLine(std::string_view name, std::string_view value) {
    return std::string(name).append(": ").append(value).append("\r\n");
}

ResponseHead::ResponseHead(std::string_view server, std::string_view date, bool keep_alive) : keep_alive_(keep_alive) {
    Add("Server", server);
    Add("Date", date);
    connection_line_ = lines_.size();
    lines_ += keep_alive ? kKeepAliveLine : kCloseLine;
}

void ResponseHead::CloseConnection() {
    if (keep_alive_) lines_.replace(connection_line_, kKeepAliveLine.size(), kCloseLine);
    keep_alive_ = false;
}

void ResponseHead::Add(std::string_view name, std::string_view value) {
    const std::string line = FormatHeaderLine(name, value);
    if (lines_.size() + line.size() <= kLinesCapacity) lines_ += line;
}

void ResponseHead::Set(std::string_view name, std::string_view value) {
    std::erase_if(named_, [&](const HeaderField& field) { return field.name == name; });
    if (!value.empty()) named_.push_back({std::string(name), std::string(value)});
}

std::string ResponseHead::Format() const {
    std::string text = std::string("HTTP/1.1 ").append(status_text()).append("\r\n").append(lines_);
    for (const HeaderField& field : named_) text += FormatHeaderLine(field.name, field.value);
    return text;
}

}  // namespace tavrix
