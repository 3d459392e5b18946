/*
 * Turns what a handler decides about a response into bytes for the client. Buffered output waits
 * until Finish, which chooses between that output, a file and a built-in page. Unbuffered output
 * goes from WriteBody straight to the socket, with the head sent ahead of the first bytes. Both
 * ways pass through TakeHead, which marks the headers as sent; from then on SetStatusText,
 * SetResponseHeader and AddRawHeader throw.
 */
#include "server/http/response_writer.h"

#include "build_settings.h"
#include "core/markup_escaping.h"
#include "platform/ascii.h"
#include "platform/format.h"
#include "system/version_resource.h"

namespace tavrix {
namespace {

// What the answer to HEAD says in place of the built-in page's length.
constexpr uint64_t kNominalPageLength = 100;

std::string LengthLine(uint64_t length) {
    return FormatHeaderLine("Content-Length", std::to_string(length));
}

std::string PageLines(uint64_t length) {
    return LengthLine(length) + FormatHeaderLine("Content-Type", "text/html");
}

std::string BuiltInPage(std::string_view status_text) {
    // The text may come from SetStatusText, which bars only CR, LF and NUL, so markup characters
    // in it have to be escaped here.
    const std::string title = EscapeHtml(status_text);
    return "<html><head><title>" + title + "</title></head>\r\n<body><h1>" + title + "</h1><hr>\r\n<small>" +
           ProductLink() + "</small>\r\n</body></html>";
}

}  // namespace

void RequireHeaderText(std::string_view text) {
    if (!FitsOneLine(text)) throw DispatchError(kHeaderError);
}

void RequireHeaderLine(std::string_view name, std::string_view value) {
    if (!IsFieldName(name)) throw DispatchError(kHeaderError);
    RequireHeaderText(value);
}

HttpStatus AnswerBusy(ResponseWriter& response) {
    response.AddRawHeader("Retry-After", "5");
    return HttpStatus::kServiceUnavailable;
}

std::string ProductLink() {
    return Format("<a href=\"%s\" target=\"_blank\">%s</a>", kWebSite, SystemCaption().c_str());
}

ResponseWriter::ResponseWriter(CKivSocket& socket, const RequestHead& request, std::string_view date)
    : socket_(socket), request_(request), head_(SystemCaption(), date, request.keep_alive) {}

void ResponseWriter::SetStatusText(std::string_view text) {
    RequireOpenHeaders();
    RequireHeaderText(text);
    head_.SetStatusText(text);
}

void ResponseWriter::SetResponseHeader(std::string_view name, std::string_view value) {
    RequireOpenHeaders();
    RequireHeaderText(value);
    head_.Set(name, value);
}

void ResponseWriter::AddRawHeader(std::string_view name, std::string_view value) {
    RequireOpenHeaders();
    RequireHeaderLine(name, value);
    head_.Add(name, value);
}

void ResponseWriter::SetFileBody(std::unique_ptr<ByteFile> file, uint64_t offset, uint64_t length) {
    file_ = std::move(file);
    offset_ = offset;
    length_ = length;
}

void ResponseWriter::DropOutput() {
    output_.reset();
    buffering_ = true;
    // These headers described the output that is now gone, and would otherwise go out with
    // whatever body replaces it.
    for (const char* name : {"Content-Type", "Content-Encoding", "Cache-control"}) head_.Set(name, "");
}

bool ResponseWriter::WriteBody(ByteSpan bytes) {
    if (bytes.empty()) return true;
    if (buffering_) {
        output_->Write(bytes);
        return true;
    }
    // The framing is empty because the length isn't known yet. SetBuffering has already made the
    // Connection line say Close, so the end of the connection ends the body.
    if (!headers_sent_ && !socket_.WriteRaw(TakeHead(""))) return false;
    // For HEAD, or a status without a body, the bytes are dropped and the call still succeeds, so
    // a page can go on writing.
    return !MayHaveBody() || socket_.WriteRaw(bytes);
}

void ResponseWriter::SetBuffering(bool on) {
    if (on) {
        RequireOpenHeaders();
    } else {
        // Unbuffered bytes would pass the compressor by, under a header that promises it.
        if (!output_->empty() || output_->is_compressed()) throw DispatchError(L"Buffering On");
        head_.CloseConnection();
    }
    buffering_ = on;
}

void ResponseWriter::RequireBuffering() const {
    if (!buffering_) throw DispatchError(L"Buffering Off");
}

void ResponseWriter::ClearOutput() {
    RequireBuffering();
    // The new buffer starts uncompressed, so the header must go with the old one. A page may then
    // choose an encoding again.
    head_.Set("Content-Encoding", "");
    BeginOutput();
}

void ResponseWriter::SetContentEncoding(std::string_view name) {
    const bool is_gzip = EqualsNoCase(name, "gzip");
    if (!is_gzip && !EqualsNoCase(name, "deflate")) throw DispatchError(L"Not Support");
    // The accepted encodings are kept in lower case and searched by exact case, so a page's "GZIP"
    // is looked up as "gzip". This return comes before the buffering checks, so an encoding that
    // the client lacks never throws for them.
    if (!request_.Accepts(is_gzip ? "gzip" : "deflate")) return;
    RequireBuffering();
    if (!output_->empty()) throw DispatchError(L"Buffer Not Empty");
    SetResponseHeader("Content-Encoding", name);
    output_.emplace().Compress(is_gzip ? ContentCoding::kGzip : ContentCoding::kDeflate);
}

OutgoingResponse ResponseWriter::Finish() {
    // WriteBody has already sent the head and the body, so nothing is left.
    if (headers_sent_) return OutgoingResponse("");
    // Buffering was turned off but no bytes were written, so the head goes out alone.
    if (!buffering_) return OutgoingResponse(TakeHead(""));
    const auto kind = output_ ? OutgoingResponse::Body::kOutput : OutgoingResponse::Body::kFile;
    if (output_) {
        // Output takes the place of a file set earlier, and its length is known only once the
        // buffer is finished.
        file_ = output_->Finish();
        length_ = file_->GetLength();
    }
    if (!file_ || !StatusAllowsBody(head_.status_text())) return FinishWithoutBody();

    // Here only HEAD is left, since the status was tested above. It gets the length that the body
    // would have had.
    if (!MayHaveBody()) return OutgoingResponse(TakeHead(LengthLine(length_)));
    // Leaves room for the first block of the body behind the head: a body of 300 bytes adds 300 if
    // a block holds that many, and a longer one adds just one block.
    std::string head = TakeHead(LengthLine(length_), std::min<uint64_t>(length_, OutgoingResponse::kBlockSize));
    return OutgoingResponse(std::move(head), std::move(file_), offset_, length_, kind);
}

OutgoingResponse ResponseWriter::FinishWithoutBody() {
    const std::string_view status = head_.status_text();
    // The text is compared, not the code, because a page's own status text overrides the code. An
    // explicit length of 0 tells the client not to wait for a body.
    if (status.starts_with("200") || status.starts_with("304")) return OutgoingResponse(TakeHead(LengthLine(0)));
    if (!StatusAllowsBody(status) || request_.version.empty()) return OutgoingResponse(TakeHead(""));
    if (!MayHaveBody()) return OutgoingResponse(TakeHead(PageLines(kNominalPageLength)));

    const std::string page = BuiltInPage(status);
    // The page is built once, so the length in the head is that of the very bytes appended.
    return OutgoingResponse(TakeHead(PageLines(page.size())) + page);
}

void ResponseWriter::RequireOpenHeaders() const {
    if (headers_sent_) throw DispatchError(kHeaderError);
}

bool ResponseWriter::MayHaveBody() const {
    return request_.method != HttpMethod::kHead && StatusAllowsBody(head_.status_text());
}

// `framing` holds the lines that say where the body ends, and `body_room` is the part of the body that will follow in
// the same block. A request without a version gets no head.
std::string ResponseWriter::TakeHead(std::string_view framing, size_t body_room) {
    constexpr std::string_view kEnd = "\r\n";
    // Set even when no head is produced, so that a request without a version is also closed to
    // later header changes.
    headers_sent_ = true;
    if (request_.version.empty()) return {};
    return head_.Format(site_headers_.size() + framing.size() + kEnd.size() + body_room)
        .append(site_headers_)
        .append(framing)
        .append(kEnd);
}

}  // namespace tavrix
