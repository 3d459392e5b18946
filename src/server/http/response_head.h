// The status line and header lines of a response while they can still change. Free of Windows headers.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "server/http/http_status.h"
#include "server/http/request_head.h"

namespace tavrix {

// Whether the text can stand in a header line without ending it.
constexpr bool FitsOneLine(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// Whether the text is a field name: one word of the characters that HTTP allows in a token, so that nothing in it can
// end the name early.
constexpr bool IsFieldName(std::string_view text) {
    constexpr std::string_view kPunctuation = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::ranges::all_of(text, [&](char c) {
        return ('0' <= c && c <= '9') || ('A' <= c && c <= 'Z') || ('a' <= c && c <= 'z') ||
               kPunctuation.find(c) != std::string_view::npos;
    });
}

// "name: value" with its line end.
std::string FormatHeaderLine(std::string_view name, std::string_view value);
void AppendHeaderLine(std::string& text, std::string_view name, std::string_view value);

// Every text given to it must pass FitsOneLine.
class ResponseHead {
public:
    static constexpr size_t kLinesCapacity = 4096;
    static constexpr size_t kStatusTextCapacity = 128;

    // Begins with the Server, Date and Connection lines.
    ResponseHead(std::string_view server, std::string_view date, bool keep_alive);

    bool keep_alive() const { return keep_alive_; }
    void CloseConnection();

    // A page's own text, unless it is empty, goes before any code.
    void SetStatus(HttpStatus status) { status_ = status; }
    void SetStatusText(std::string_view text) { status_text_ = text.substr(0, kStatusTextCapacity); }
    HttpStatus status() const { return status_; }
    std::string_view status_text() const { return status_text_.empty() ? StatusText(status_) : status_text_; }

    // Appends a line; one that would take the added lines past their capacity is left out whole.
    void Add(std::string_view name, std::string_view value);

    // Keeps one value for the name; an empty value removes it.
    void Set(std::string_view name, std::string_view value);

    // The status line, the added lines and the set ones, without the empty line that ends a head. `room` is what the
    // caller will append, so that the text needn't grow for it.
    std::string Format(size_t room = 0) const;

private:
    bool keep_alive_;
    HttpStatus status_ = HttpStatus::kOk;
    std::string status_text_;
    std::string lines_;
    size_t connection_line_ = 0;
    std::vector<HeaderField> named_;
};

}  // namespace tavrix
