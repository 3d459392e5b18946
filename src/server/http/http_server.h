/*
 * Declares the HTTP server and the parts that its connections share: the sender of bodies, the
 * requests that still wait for data, and the limit on workers that wait for a body. Connections
 * reach them through the accessors, while scripts see what kMembers lists.
 */
#pragma once

#include "server/http/body_sender.h"
#include "server/http/http_host.h"
#include "server/http/pending_requests.h"
#include "server/http/request_body.h"
#include "server/net/tcp_server.h"

namespace tavrix {

// "Tavrix.HttpServer": a TCP server whose workers speak HTTP, and whose contents are its virtual hosts by name.
class CKivHttpServer : public CKivTcpServer {
public:
    // AddHost and AttachHost still store through SetAt. Both put in nothing but hosts, which the
    // loops over the contents count on.
    CKivHttpServer() { Contents()->SetReadOnly(); }

    BodySender& sender() { return sender_; }
    PendingRequests& pending_requests() { return pending_requests_; }
    BodyWaits& body_waits() { return body_waits_; }
    LONG max_request_entity() const { return max_request_entity_; }

    LONG Create(const std::string& address, LONG port);
    ComPtr<CKivHttpHost> AddHost(std::wstring_view name, std::wstring_view root);
    void AttachHost(std::wstring_view name, const VARIANT& host);
    void Start();
    LONG DownloadWorkers() const { return sender_.downloads(); }
    LONG TotalBytes() const { return sender_.total_bytes(); }

private:
    static const DispatchMap kMembers;
    const DispatchMap& members() const override { return kMembers; }

    void Tick(std::chrono::sys_seconds now) override;
    // One whose body has stopped coming is answered all the same.
    bool ServesAfterEnd(const CKivSocket& connection) override { return pending_requests_.AwaitsBody(connection); }
    // In HTTP the server has nothing to say until a request has come.
    bool ClientSpeaksFirst() const override { return true; }
    std::unique_ptr<CKivWorker> NewWorker() override;
    void OnClose() override;

    // Atomic because a script may set it while workers read it.
    std::atomic<LONG> max_request_entity_ = 0;
    // Used by Tick alone, and so without a lock.
    std::chrono::sys_seconds last_tick_;
    PendingRequests pending_requests_;
    BodyWaits body_waits_{pool().max_workers};
    // Declared last and so destroyed first, while the members above, which its callback may need
    // through the server, still exist.
    BodySender sender_{[this](ComPtr<CKivSocket> connection) { KeepConnection(std::move(connection)); }};
};

}  // namespace tavrix
