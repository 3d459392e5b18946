#pragma once

#include "server/http/http_exchange.h"
#include "server/net/worker.h"

namespace tavrix {

class CKivHttpServer;

// The worker of the HTTP server. Each job is a connection, of which it serves one request.
class CKivHttpConnection : public CKivWorker {
public:
    explicit CKivHttpConnection(CKivHttpServer& server) : server_(server) {}

    // Answers whether the connection is to be kept for another request.
    LONG RunJob(const Variant& job) override;
    void Abort() override;

private:
    // `body` is all of the request's body, or null when it is on the connection.
    bool Serve(const ComPtr<CKivSocket>& socket, RequestHead request, ReceivedBody body);
    bool Refuse(const ComPtr<CKivSocket>& socket, HttpMethod method, HttpStatus status);
    bool SendResponse(HttpExchange& exchange, HttpStatus status);

    CKivHttpServer& server_;
    HttpExchange::Worker worker_;
};

}  // namespace tavrix
