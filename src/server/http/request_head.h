// The request line and header lines of an HTTP request, and the parser that takes them as they come. Nothing here
// trusts its input. Free of Windows headers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/http_date.h"

namespace tavrix {

enum class HttpMethod { kGet, kPost, kHead, kOptions, kPropfind, kDelete, kPut, kMove, kCopy, kMkcol, kUnknown };

// GET, POST and HEAD: the methods that ask for a file or a page.
constexpr bool IsRetrieval(HttpMethod method) {
    return method == HttpMethod::kGet || method == HttpMethod::kPost || method == HttpMethod::kHead;
}

struct HeaderField {
    std::string name;
    std::string value;
};

// Texts are as they were sent, cut to the capacity named beside them.
struct RequestHead {
    static constexpr int32_t kDefaultPort = 80;

    // The value of the first field of that name, whatever its case; empty when there is none.
    std::string_view Field(std::string_view name) const;

    // The media type without its parameters.
    std::string_view MediaType() const;

    bool Accepts(std::string_view encoding) const { return accepted_encodings.find(encoding) != std::string::npos; }

    HttpMethod method = HttpMethod::kUnknown;
    std::string method_name;  // 16
    std::string url_path;     // 4096
    std::string query;        // 4096
    std::string version;      // Empty for a request of one line, which gets a body without a head.
    std::string host_name;    // 128
    int32_t host_port = kDefaultPort;
    std::string user_agent;          // 128
    std::string content_type;        // 128
    std::string accepted_encodings;  // 32, in lower case
    std::string cookies;
    std::string range;
    int32_t content_length = 0;  // Never negative.
    std::optional<HttpDate> if_modified_since;
    bool keep_alive = false;
    bool utf8_names = false;          // Web-folder clients that send Content-Language encode names as UTF-8.
    bool has_depth = false;           // A Depth other than 0.
    std::vector<HeaderField> fields;  // Every line with a name and a value, in order.
};

class RequestHeadParser {
public:
    static constexpr size_t kMaxHeadSize = 64 * 1024;
    // Each line kept takes far more memory than its few bytes, so a head of tiny lines within kMaxHeadSize would
    // still take a megabyte for each client that sends it.
    static constexpr size_t kMaxFieldLines = 1000;

    // After either refusal the end of the request is unknown, so the connection cannot be used again.
    enum class State {
        kRequestLine,  // Only empty lines so far.
        kFields,
        kComplete,
        kMalformed,
        kLengthRequired,  // The body is framed by a Transfer-Encoding.
    };

    // Takes the bytes that have come, in pieces of any size, and answers how many of them are the head's: once it is
    // complete or refused, the rest are not. A line ends with LF, or CR LF. A CR anywhere else is refused as soon as
    // the byte after it comes, since whoever passed the request on may have seen a line end there. Call only while
    // WantsMore().
    size_t Add(std::string_view bytes);

    bool WantsMore() const { return state_ == State::kRequestLine || state_ == State::kFields; }
    State state() const { return state_; }
    // Whether a byte other than those of the empty lines that may come before a request has arrived.
    bool has_begun() const { return state_ != State::kRequestLine || !line_.empty(); }

    RequestHead TakeHead() { return std::move(head_); }

    // About what the parser holds in memory of a head that has not all come.
    size_t memory() const { return line_.capacity() + size_ + head_.fields.capacity() * sizeof(HeaderField); }

private:
    void AddLine(std::string_view line);
    State ReadRequestLine(std::string_view line);
    State ReadField(std::string_view line);
    void ReadHost(std::string_view value);
    bool ReadContentLength(std::string_view value);
    void Interpret(std::string_view name, std::string_view value);
    void InterpretForWebDav(std::string_view name, std::string_view value);

    RequestHead head_;
    State state_ = State::kRequestLine;
    std::string line_;  // What has come of a line whose end has not.
    size_t size_ = 0;
    size_t field_lines_ = 0;
    bool has_length_ = false;
    bool has_host_ = false;
    bool host_from_target_ = false;  // An absolute target names the host, whatever the Host header says.
};

}  // namespace tavrix
