#include "server/http/http_connection.h"

#include "server/http/http_server.h"
#include "server/http/request_handler.h"

namespace tavrix {
namespace {

using State = RequestHeadParser::State;

enum class Reading {
    kDone,     // The parser has the whole head, or has refused it.
    kIdle,     // Nothing has come but empty lines.
    kPartial,  // The bytes ran out in the middle of the head.
    kEnded,    // The connection ended.
};

// Waits for bytes only when none are buffered, so that a head that stops halfway does not hold the worker.
Reading ReadHead(TcpChannel& channel, RequestHeadParser& parser) {
    LineBuffer& buffer = channel.buffer();
    if (buffer.empty() && !channel.RefillBuffer()) return Reading::kEnded;
    while (parser.WantsMore()) {
        if (buffer.empty()) return parser.has_begun() ? Reading::kPartial : Reading::kIdle;
        buffer.Consume(parser.Add(buffer.unread()));
    }
    return Reading::kDone;
}

}  // namespace

// A head that stops halfway waits among the server's pending heads while its connection waits for the rest.
LONG CKivHttpConnection::RunJob(const Variant& job) {
    const ComPtr<CKivSocket> socket = CKivTcpServer::ConnectionOf(job);
    const auto channel = socket->channel();
    if (!channel) return false;
    PendingHeads& pending = server_.pending_heads();
    PendingHeads::Head head = pending.Resume(*socket);
    const Reading reading = ReadHead(*channel, head.parser);
    if (reading == Reading::kPartial) {
        pending.Keep(socket, std::move(head));
        return true;
    }
    if (head.deadline) pending.Forget(*socket);
    if (reading == Reading::kIdle) return true;
    if (reading == Reading::kEnded) return false;

    RequestHeadParser& parser = head.parser;
    switch (parser.state()) {
        case State::kComplete:
            return Serve(socket, parser.TakeHead());
        case State::kLengthRequired:
            return Refuse(socket, parser.TakeHead().method, HttpStatus::kLengthRequired);
        default:
            return Refuse(socket, parser.TakeHead().method, HttpStatus::kBadRequest);
    }
}

void CKivHttpConnection::Abort() {
    if (const ComPtr<CKivScriptSite> page = worker_.page.Get()) page->Interrupt();
}

bool CKivHttpConnection::Serve(const ComPtr<CKivSocket>& socket, RequestHead request) {
    worker_.max_form_size = server_.max_request_entity();
    HttpExchange exchange(worker_, *socket, std::move(request));
    HttpStatus status = HttpStatus::kInternalError;
    try {
        status = HandleRequest(exchange, *server_.Contents());
    } catch (const std::exception&) {
        exchange.response.DropOutput();
    }
    exchange.body.Drain();
    if (exchange.body.broke_off()) exchange.response.CloseConnection();
    return SendResponse(exchange, status);
}

// Nothing else in a refused head is believed, so no body is awaited and the connection closes.
bool CKivHttpConnection::Refuse(const ComPtr<CKivSocket>& socket, HttpMethod method, HttpStatus status) {
    RequestHead request;
    request.method = method;
    request.version = "HTTP/1.0";
    HttpExchange exchange(worker_, *socket, std::move(request));
    return SendResponse(exchange, status);
}

bool CKivHttpConnection::SendResponse(HttpExchange& exchange, HttpStatus status) {
    exchange.response.SetStatus(status);
    return server_.sender().Send(&exchange.socket, exchange.response.Finish(), exchange.response.keep_alive());
}

}  // namespace tavrix
