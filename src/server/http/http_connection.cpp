#include "server/http/http_connection.h"

#include "server/http/http_server.h"
#include "server/http/request_handler.h"
#include "server/net/stall_limit.h"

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
    const auto refill = buffer.empty() ? channel.RefillBuffer() : TcpChannel::Refill::kSome;
    if (refill == TcpChannel::Refill::kEnded) return Reading::kEnded;
    while (parser.WantsMore()) {
        if (buffer.empty()) return parser.has_begun() ? Reading::kPartial : Reading::kIdle;
        buffer.Consume(parser.Add(buffer.unread()));
    }
    return Reading::kDone;
}

// Takes what has come of the body, up to what is taken in before the request is served, and answers whether that much
// has come. What came with its head stays in the buffer. Without room in memory the request is served at once.
bool CollectBody(LineBuffer& buffer, PendingRequests& pending, PendingRequests::Request& request) {
    const size_t wanted = std::min<size_t>(request.head->content_length, PendingRequests::kBodyCollected);
    if (!request.body) {
        if (buffer.available() >= wanted) return true;
        request.body_room = pending.ReserveBody(wanted);
        if (!request.body_room) return true;
        request.body = MakeObject<CKivTempStream>(PendingRequests::kBodyCollected);
    }
    const size_t count = std::min(buffer.available(), wanted - request.body_received);
    ThrowIfFailed(request.body->Write(buffer.unread().data(), static_cast<ULONG>(count), nullptr));
    buffer.Consume(count);
    request.body_received += count;
    return request.body_received == wanted;
}

HttpStatus RefusalOf(State state) {
    return state == State::kLengthRequired ? HttpStatus::kLengthRequired : HttpStatus::kBadRequest;
}

}  // namespace

// A request that has not all come waits among the server's pending requests while its connection waits for the rest.
LONG CKivHttpConnection::RunJob(const Variant& job) {
    const ComPtr<CKivSocket> socket = CKivTcpServer::ConnectionOf(job);
    const auto channel = socket->channel();
    if (!channel) return false;
    channel->LimitTransfers(StallLimit());
    PendingRequests& pending = server_.pending_requests();
    PendingRequests::Request request = pending.Resume(*socket);
    const bool was_pending = request.deadline.has_value();
    const bool awaits_body = request.head.has_value();
    if (!awaits_body) {
        const Reading reading = ReadHead(*channel, request.parser);
        if (reading == Reading::kPartial) {
            // Without room the head is refused, and its client may try again when others have gone. What it held so far
            // is given back first, so as not to count twice.
            request.head_room = {};
            request.head_room = pending.ReserveBody(request.parser.memory());
            if (!request.head_room) {
                if (was_pending) pending.Forget(*socket);
                return Refuse(socket, request.parser.TakeHead().method, HttpStatus::kServiceUnavailable);
            }
            pending.Keep(socket, std::move(request));
            return true;
        }
        if (reading != Reading::kDone || request.parser.state() != State::kComplete) {
            if (was_pending) pending.Forget(*socket);
            if (reading != Reading::kDone) return reading == Reading::kIdle;
            return Refuse(socket, request.parser.TakeHead().method, RefusalOf(request.parser.state()));
        }
        request.head = request.parser.TakeHead();
    }
    // A client that has stopped sending may still listen, and is answered as if its body had ended there.
    const auto refill = awaits_body && channel->buffer().empty() ? channel->RefillBuffer() : TcpChannel::Refill::kSome;
    const bool ended = refill == TcpChannel::Refill::kEnded;
    if (refill == TcpChannel::Refill::kLater) {
        pending.Keep(socket, std::move(request));
        return true;
    }
    if (!ended && !CollectBody(channel->buffer(), pending, request)) {
        request.deadline = PendingRequests::Clock::now() + StallLimit();
        pending.Keep(socket, std::move(request));
        return true;
    }
    if (was_pending) pending.Forget(*socket);
    if (request.body) ThrowIfFailed(request.body->Seek({}, STREAM_SEEK_SET, nullptr));
    return Serve(socket, std::move(*request.head), {std::move(request.body), request.body_received});
}

void CKivHttpConnection::Abort() {
    if (const ComPtr<CKivScriptSite> page = worker_.page.Get()) page->Interrupt();
}

bool CKivHttpConnection::Serve(const ComPtr<CKivSocket>& socket, RequestHead request, ReceivedBody body) {
    worker_.max_form_size = server_.max_request_entity();
    worker_.body_waits = &server_.body_waits();
    HttpExchange exchange(worker_, *socket, std::move(request), std::move(body));
    HttpStatus status = HttpStatus::kInternalError;
    try {
        status = HandleRequest(exchange, *server_.Contents());
    } catch (const std::exception&) {
        exchange.response.DropOutput();
    }
    exchange.body.Drain();
    if (exchange.body.broke_off()) exchange.response.CloseConnection();
    // What was done with a body that couldn't be read whole is not the client's answer.
    if (exchange.body.too_large() && !exchange.response.headers_sent()) {
        exchange.response.DropOutput();
        status = HttpStatus::kEntityTooLarge;
    } else if (exchange.body.refused() && !exchange.response.headers_sent()) {
        exchange.response.DropOutput();
        status = AnswerBusy(exchange.response);
    }
    exchange.body.Release();
    return SendResponse(exchange, status);
}

// Nothing else in a refused head is believed, so no body is awaited and the connection closes.
bool CKivHttpConnection::Refuse(const ComPtr<CKivSocket>& socket, HttpMethod method, HttpStatus status) {
    RequestHead request;
    request.method = method;
    request.version = "HTTP/1.0";
    HttpExchange exchange(worker_, *socket, std::move(request));
    if (status == HttpStatus::kServiceUnavailable) AnswerBusy(exchange.response);
    return SendResponse(exchange, status);
}

bool CKivHttpConnection::SendResponse(HttpExchange& exchange, HttpStatus status) {
    exchange.response.SetStatus(status);
    return server_.sender().Send(&exchange.socket, exchange.response.Finish(), exchange.response.keep_alive());
}

}  // namespace tavrix
