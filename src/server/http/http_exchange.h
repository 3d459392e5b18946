#pragma once

#include "host/script/script_site.h"
#include "server/http/request_body.h"
#include "server/http/response_writer.h"
#include "server/http/route.h"
#include "server/net/time_cache.h"

namespace tavrix {

// One request and its response. It lives on the stack of the worker that serves it, and no other thread touches it.
class HttpExchange : NonCopyable {
public:
    // What the worker lends to each of its requests.
    struct Worker {
        const std::shared_ptr<CKivTimeCache> clock = GetTimeCache();
        LONG max_form_size = 0;                // 0 is no limit.
        BodyWaits* body_waits = nullptr;       // None is no limit.
        Guarded<ComPtr<CKivScriptSite>> page;  // For the thread that aborts it.
    };

    // `received` is what was taken in of a body that didn't come with its head.
    HttpExchange(Worker& serving, CKivSocket& connection, RequestHead head, ReceivedBody received = {})
        : worker(serving),
          socket(connection),
          request(std::move(head)),
          body(socket, request.content_length, std::move(received), worker.body_waits),
          response(socket, request, worker.clock->Snapshot()->text) {}

    const uint64_t serial = ++last_serial_;
    Worker& worker;
    CKivSocket& socket;
    RequestHead request;
    RequestBody body;
    ResponseWriter response;
    Route route;
    const CKivDictionary* hosts = nullptr;  // The server's, while the request is handled.
    ComPtr<CKivHttpSession> session;        // Null unless a page has asked for one.

private:
    static inline std::atomic<uint64_t> last_serial_ = 0;
};

// What a handler answers: nothing when there is no such file, which leaves the response untouched for another try.
using Outcome = std::optional<HttpStatus>;

}  // namespace tavrix
