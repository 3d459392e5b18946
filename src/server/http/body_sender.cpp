#include "server/http/body_sender.h"

#include "platform/windows_family.h"

namespace tavrix {

// Counts as a download for as long as it exists.
struct BodySender::SendJob : NonCopyable {
    SendJob(BodySender& owner, ComPtr<CKivSocket> to, OutgoingResponse what, bool keep)
        : sender(owner), connection(std::move(to)), response(std::move(what)), keep_alive(keep) {
        ++sender.downloads_;
    }
    ~SendJob() { --sender.downloads_; }

    BodySender& sender;
    const ComPtr<CKivSocket> connection;
    OutgoingResponse response;
    const bool keep_alive;
};

void BodySender::Start(IoThread::Task first_task) {
    if (!IsWindows9x()) thread_.Start("HTTPSender");
    thread_.Post(std::move(first_task));
}

bool BodySender::Send(const ComPtr<CKivSocket>& connection, OutgoingResponse response, bool keep_alive) {
    if (!response.has_body()) return SendHere(*connection, response) && keep_alive;

    auto job = std::make_shared<SendJob>(*this, connection, std::move(response), keep_alive);
    if (IsWindows9x() || connection->HasTls()) return SendHere(*connection, job->response) && keep_alive;
    SendNext(std::move(job));
    return false;
}

bool BodySender::SendHere(CKivSocket& connection, OutgoingResponse& response) {
    while (!response.is_complete()) {
        const ByteSpan bytes = response.NextBytes();
        if (bytes.empty() || !connection.WriteRaw(bytes)) return false;
        total_bytes_ += static_cast<LONG>(response.Advance(bytes.size()));
    }
    return true;
}

void BodySender::SendNext(std::shared_ptr<SendJob> job) {
    if (job->response.is_complete() && job->keep_alive) return keep_(job->connection);
    const ByteSpan bytes = job->response.NextBytes();
    if (bytes.empty()) return job->connection->Close();

    auto channel = job->connection->channel();
    if (!channel) return;
    // A client that takes nothing for so long is let go.
    channel->SetDeadline(TcpChannel::Clock::now() + TcpChannel::kStallLimit);
    thread_.Send(channel, bytes, [this, job = std::move(job), channel](size_t count) {
        channel->SetDeadline(std::nullopt);
        if (count == 0) return job->connection->Close();
        total_bytes_ += static_cast<LONG>(job->response.Advance(count));
        SendNext(job);
    });
}

}  // namespace tavrix
