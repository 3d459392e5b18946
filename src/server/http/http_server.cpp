/*
 * Ties the life of the HTTP server to its hosts: they start before the TCP server does, have their
 * sessions expired by its clock, and end after it has closed. Connections go to the workers that
 * NewWorker makes, and the body sender runs beside them from Create until OnClose.
 */
#include "server/http/http_server.h"

#include "server/http/http_connection.h"

namespace tavrix {

const DispatchMap CKivHttpServer::kMembers = {
    Extends(CKivTcpServer::kMembers),
    Method<&CKivHttpServer::Create>(L"Create"),
    Method<&CKivHttpServer::Close>(L"Close"),
    Method<&CKivHttpServer::AddHost>(L"AddHost"),
    Method<&CKivHttpServer::AttachHost>(L"AttachHost"),
    Method<&CKivHttpServer::Start>(L"Start"),
    Property<&CKivHttpServer::DownloadWorkers>(L"DownloadWorkers"),
    Property<&CKivHttpServer::TotalBytes>(L"totalBytes"),
    Field<&CKivHttpServer::max_request_entity_>(L"MaxRequestEntity"),
};

// The sender starts ahead of the base class, so it is already running when the first connection
// can arrive.
LONG CKivHttpServer::Create(const std::string& address, LONG port) {
    ScopedLock lifecycle(lifecycle_lock());
    sender_.Start([this] { ClaimCallingThread(); });
    return CKivTcpServer::Create(address, port, "");
}

ComPtr<CKivHttpHost> CKivHttpServer::AddHost(std::wstring_view name, std::wstring_view root) {
    auto host = MakeObject<CKivHttpHost>(root);
    Contents()->SetAt(name, Variant(host));
    return host;
}

void CKivHttpServer::AttachHost(std::wstring_view name, const VARIANT& host) {
    Contents()->SetAt(name, Variant(CKivHttpHost::Require(host)));
}

// Start events have run by the time the base class starts, so no page is served ahead of them by
// this path.
void CKivHttpServer::Start() {
    for (const auto& host : CKivHttpHost::AllIn(*Contents())) host->StartApplication();
    CKivTcpServer::Start();
}

void CKivHttpServer::Tick(std::chrono::sys_seconds now) {
    CKivTcpServer::Tick(now);
    pending_requests_.CloseLate(PendingRequests::Clock::now());
    sender_.SendToSlowClients();
    // Late requests and slow clients are seen to on every tick, but sessions only when the second
    // has changed. Ticks at 10, 10 and 11 expire sessions twice.
    if (std::exchange(last_tick_, now) == now) return;
    for (const auto& host : CKivHttpHost::AllIn(*Contents())) host->ExpireSessions(now);
}

std::unique_ptr<CKivWorker> CKivHttpServer::NewWorker() {
    return std::make_unique<CKivHttpConnection>(*this);
}

// The sender hands connections back to the server while it runs, so it is stopped before the
// waiting requests are cleared. The applications end last, when neither is left.
void CKivHttpServer::OnClose() {
    CKivTcpServer::OnClose();
    sender_.Stop();
    pending_requests_.Clear();
    for (const auto& host : CKivHttpHost::AllIn(*Contents())) host->EndApplication();
}

}  // namespace tavrix
