#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/lock.h"
#include "platform/thread.h"
#include "server/net/tcp_channel.h"

namespace tavrix {

// A thread of the highest priority that starts and completes overlapped transfers on plain connections, so that any
// number of them can wait without a thread each. Any thread may post and transfer; one at a time starts and stops.
//
// A receive completes through a call queued to the thread, since it waits for the peer, and any number of connections
// may wait for their next request at once. A send nearly always completes at once: it is finished there and then, and
// only one that has to wait is told by an event, which the thread then looks through its waiting sends for. That
// spares the two calls into the kernel that a queued call costs the thread even when it has nothing to wait for.
class IoThread : NonCopyable {
public:
    using Task = std::function<void()>;
    // Runs on the thread with the number of bytes transferred, which is 0 when the connection has ended or the thread
    // is stopping. It may start the next transfer.
    using Completion = std::function<void(size_t count)>;

    ~IoThread() { Stop(); }

    // Does nothing when it runs already. Throws StatusError.
    void Start(std::string name);
    // Cancels the transfers, and waits for their completions and for the thread.
    void Stop();

    // While the thread doesn't run, these three drop the function they are given without calling it.
    void Post(Task task);
    // The memory must stay valid for as long as the completion exists.
    void Receive(std::shared_ptr<TcpChannel> channel, std::span<uint8_t> buffer, Completion completion);
    void Send(std::shared_ptr<TcpChannel> channel, ByteSpan bytes, Completion completion);

private:
    enum class Direction { kReceive, kSend };

    struct Request {
        Direction direction;
        std::shared_ptr<TcpChannel> channel;
        ByteSpan memory;
        Completion completion;
    };

    struct Transfer : WSAOVERLAPPED {
        IoThread* owner;
        std::list<Transfer>* list;
        std::list<Transfer>::iterator place;
        SOCKET socket;
        std::shared_ptr<TcpChannel> channel;
        Completion completion;
    };

    static void CALLBACK OnReceived(DWORD error, DWORD count, WSAOVERLAPPED* overlapped, DWORD flags);

    void Run();
    bool RunTasks();
    void Wait();
    void FinishSends();
    void Awake();
    void Wake();
    void Queue(Request request);
    void StartTransfer(Request& request);
    void Complete(Transfer& transfer, size_t count);

    CriticalSection lock_;
    Event wake_;
    // Set when a send ends, and cleared by the start of any other: so after starting one, the thread looks at all.
    Event sent_{Event::Reset::kManual};
    std::vector<Task> tasks_;
    std::vector<Request> requests_;
    bool running_ = false;
    bool needs_waking_ = false;

    // Only the thread itself touches these. Taken turns with the two above, so that neither side allocates anew.
    std::vector<Task> running_tasks_;
    std::vector<Request> running_requests_;
    std::list<Transfer> receives_;
    std::list<Transfer> sends_;
    std::list<Transfer> spare_transfers_;
    bool sends_to_check_ = false;
    Thread thread_;
};

}  // namespace tavrix
