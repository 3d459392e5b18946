#include "server/http/http_connection.h"

#include "server/http/http_server.h"
#include "server/http/request_handler.h"

namespace tavrix {
namespace {

using State = RequestHeadParser::State;

// Stops early when empty lines are all that has come. False when the connection ends before the head does.
bool ReadHead(TcpChannel& channel, RequestHeadParser& parser) {
    LineBuffer& buffer = channel.buffer();
    do {
        if (buffer.empty() && !channel.RefillBuffer()) return false;
        buffer.Consume(parser.Add(buffer.unread()));
    } while (parser.WantsMore() && (parser.has_begun() || !buffer.empty()));
    return true;
}

}  // namespace

LONG CKivHttpConnection::RunJob(const Variant& job) {
    const ComPtr<CKivSocket> socket = CKivTcpServer::ConnectionOf(job);
    RequestHeadParser parser;
    if (const auto channel = socket->channel(); !channel || !ReadHead(*channel, parser)) return false;

    switch (parser.state()) {
        case State::kRequestLine:
            return true;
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
