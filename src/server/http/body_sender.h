#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "server/http/outgoing_response.h"
#include "server/net/io_thread.h"
#include "server/net/socket.h"

namespace tavrix {

// Writes the responses of one server, and never lets a worker wait for a client. A small response, which is a head
// alone, a file that the worker has read whole with its head, or over TLS anything of a block or two, is written by the
// worker as far as the socket takes it at once, and only the rest by the "HTTPSender" thread: that spares the thread's
// wake and sleep. Every other response leaves through the thread. A connection whose response the thread still holds
// comes back for its next request only once that is written, so its answers keep their order. A client that takes no
// block of a response for the stall limit is let go. Any thread may send.
//
// A client that keeps a block waiting for kSlowSend is served slowly from then on: its response no longer waits in a
// transfer of its own, which costs the thread something every time the client takes a little of it, but is written in
// what its socket takes at once, whenever SendToSlowClients finds room there; one that took less than a block then is
// looked at half as often, down to once in kLongestPause. So the number of slow clients doesn't slow the thread down
// for the others. One that takes kFastAgain blocks at once is served as the others again, and one that takes less
// than kMinTransferRate on average, after a stall limit of grace, is let go.
class BodySender : NonCopyable {
public:
    using KeepConnection = std::function<void(ComPtr<CKivSocket>)>;

    static constexpr std::chrono::milliseconds kSlowSend{50};
    static constexpr size_t kFastAgain = 16;
    static constexpr std::chrono::milliseconds kLongestPause{1600};
    // What the platform may hold of a slow client's unsent bytes. Left to grow by itself, it would take megabytes for
    // each client that reads nothing, and the thread would spend its time filling them while the others wait. The
    // others keep the platform's own sizing, which a fast link needs.
    static constexpr int kSlowClientBuffer = 128 * 1024;
    // What the bodies in memory that wait for their clients, those of all servers of the process, may hold together;
    // those that come beyond it wait on disk. So clients that take a large answer slowly or not at all can't make the
    // server hold it in memory for each of them for as long as they take, and a client that reads at once costs no
    // copy.
    static constexpr size_t kMostBodyMemory = 64 << 20;

    explicit BodySender(KeepConnection keep) : keep_(std::move(keep)) {}

    // `first_task` runs on the thread.
    void Start(IoThread::Task first_task);
    void Stop();

    // Whether the caller still has the connection and may use it again. One that went to the thread comes back through
    // KeepConnection, if it is to be kept alive.
    bool Send(const ComPtr<CKivSocket>& connection, OutgoingResponse response, bool keep_alive);

    // Lets the thread write what the slow clients have room for. The server calls it ten times a second. A job that
    // the thread starts is slow only once a transfer of its own has waited, so the worker that starts it never
    // touches the slow ones.
    void SendToSlowClients();

    LONG downloads() const { return downloads_; }
    LONG total_bytes() const { return total_bytes_; }

private:
    struct SendJob;

    bool SendHere(CKivSocket& connection, OutgoingResponse& response);
    void KeepWithinMemory(SendJob& job);
    void SendNext(std::shared_ptr<SendJob> job);
    // The next bytes to write, or none when the response has failed.
    ByteSpan NextBytes(SendJob& job, TcpChannel& channel);
    // Counts what was written, and answers whether the response is all written.
    bool Advance(SendJob& job, size_t count);
    // Whether the response is done with, written or not; its connection then goes on, or is closed.
    bool Finish(SendJob& job, TcpChannel& channel);
    void ServeSlowly(std::shared_ptr<SendJob> job, TcpChannel& channel);
    // On the thread. False once the job is no longer slow.
    bool SendSlowly(const std::shared_ptr<SendJob>& job, TcpChannel& channel);

    const KeepConnection keep_;
    std::atomic<LONG> downloads_ = 0;
    std::atomic<LONG> total_bytes_ = 0;
    static inline std::atomic<size_t> body_memory_ = 0;
    // Only the thread touches these.
    std::vector<std::shared_ptr<SendJob>> slow_jobs_;
    std::vector<std::shared_ptr<TcpChannel>> slow_channels_;
    IoThread thread_;
};

}  // namespace tavrix
