#pragma once

#include <atomic>
#include <functional>

#include "server/http/outgoing_response.h"
#include "server/net/io_thread.h"
#include "server/net/socket.h"

namespace tavrix {

// Writes the responses of one server. Those with a body leave plain connections through the "HTTPSender" thread, so
// that a slow client holds no worker. A client that takes no block of a response for TcpChannel::kStallLimit is let go.
// Any thread may send.
class BodySender : NonCopyable {
public:
    using KeepConnection = std::function<void(ComPtr<CKivSocket>)>;

    explicit BodySender(KeepConnection keep) : keep_(std::move(keep)) {}

    // `first_task` runs on the thread.
    void Start(IoThread::Task first_task);
    void Stop() { thread_.Stop(); }

    // Whether the caller still has the connection and may use it again. One that went to the thread comes back through
    // KeepConnection, if it is to be kept alive.
    bool Send(const ComPtr<CKivSocket>& connection, OutgoingResponse response, bool keep_alive);

    LONG downloads() const { return downloads_; }
    LONG total_bytes() const { return total_bytes_; }

private:
    struct SendJob;

    bool SendHere(CKivSocket& connection, OutgoingResponse& response);
    void SendNext(std::shared_ptr<SendJob> job);

    const KeepConnection keep_;
    std::atomic<LONG> downloads_ = 0;
    std::atomic<LONG> total_bytes_ = 0;
    IoThread thread_;
};

}  // namespace tavrix
