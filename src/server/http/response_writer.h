#pragma once

#include <optional>
#include <string>

#include "server/http/outgoing_response.h"
#include "server/http/output_buffer.h"
#include "server/http/response_head.h"
#include "server/net/socket.h"

namespace tavrix {

// What a script is told of a header that can't be written.
inline constexpr wchar_t kHeaderError[] = L"Header Error";

// Throws "Header Error" for text that would end its header line.
void RequireHeaderText(std::string_view text);
// The same for a name that is not a field name too.
void RequireHeaderLine(std::string_view name, std::string_view value);

// The product's name, linked to its web site.
std::string ProductLink();

// One response while it is being made. Its body is a file, or output, or else the built-in page of its status. What the
// state of the response doesn't allow throws DispatchError.
class ResponseWriter : NonCopyable {
public:
    ResponseWriter(CKivSocket& socket, const RequestHead& request, std::string_view date);

    bool keep_alive() const { return head_.keep_alive(); }
    bool headers_sent() const { return headers_sent_; }
    bool is_buffering() const { return buffering_; }

    void CloseConnection() { head_.CloseConnection(); }
    void SetStatus(HttpStatus status) { head_.SetStatus(status); }
    void SetStatusText(std::string_view text);
    // One value for the name, or none if it is empty.
    void SetResponseHeader(std::string_view name, std::string_view value);
    // One more line. "Header Error" unless the name is a field name and the value fits the line.
    void AddRawHeader(std::string_view name, std::string_view value);
    // Whole lines, which follow all others.
    void SetSiteHeaders(std::string lines) { site_headers_ = std::move(lines); }

    void SetFileBody(std::unique_ptr<ByteFile> file, uint64_t offset, uint64_t length);
    // Makes output the body, even if nothing is written.
    void BeginOutput() { output_.emplace(); }
    void DropOutput();

    // These need BeginOutput. WriteBody is false when unbuffered bytes could not be sent.
    bool WriteBody(ByteSpan bytes);
    bool WriteBody(std::string_view text) { return WriteBody(AsBytes(text)); }
    void SetBuffering(bool on);
    void RequireBuffering() const;
    void ClearOutput();
    // "gzip" or "deflate". Does nothing for one that the client doesn't accept.
    void SetContentEncoding(std::string_view name);

    // Whatever has not been sent yet. Call it once.
    OutgoingResponse Finish();

private:
    void RequireOpenHeaders() const;
    bool MayHaveBody() const;
    std::string TakeHead(std::string_view framing, size_t body_room = 0);
    OutgoingResponse FinishWithoutBody();

    CKivSocket& socket_;
    const RequestHead& request_;
    ResponseHead head_;
    std::string site_headers_;
    bool headers_sent_ = false;
    bool buffering_ = true;
    std::optional<OutputBuffer> output_;
    std::unique_ptr<ByteFile> file_;
    uint64_t offset_ = 0;
    uint64_t length_ = 0;
};

// What a request gets when the server has no room for it now: 503, with a time after which to try again.
HttpStatus AnswerBusy(ResponseWriter& response);

}  // namespace tavrix
