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
// A transfer that completes at once is finished where it starts. The first few of each direction that have to wait are
// told by an event, which the thread then looks through them for; the others by a call queued to the thread, which
// costs it two calls into the kernel more, and is queued even for a transfer that completed at once. A receive that has
// waited for long gives its place up to a new one and goes on waiting through a queued call, so that the watched
// receives are those of the connections in use.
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
    // Waits until the connection has something to read, which it leaves there, and completes with 1; or with 0 when
    // the wait fails. The end of the peer's stream counts as something to read.
    void AwaitInput(std::shared_ptr<TcpChannel> channel, Completion completion);
    void Send(std::shared_ptr<TcpChannel> channel, ByteSpan bytes, Completion completion);

private:
    enum class Direction { kReceive, kAwaitInput, kSend };

    struct Request {
        Direction direction;
        std::shared_ptr<TcpChannel> channel;
        ByteSpan memory;
        Completion completion;
    };

    struct Transfer : WSAOVERLAPPED {
        IoThread* owner;
        Direction direction;
        std::list<Transfer>* list;
        std::list<Transfer>::iterator place;
        SOCKET socket;
        std::shared_ptr<TcpChannel> channel;
        ByteSpan memory;
        Completion completion;
        ULONGLONG started;
        bool giving_place_up;
    };

    // The transfers of one direction that an event tells of. Starting any of them clears the event, so after a start
    // the thread looks at all. The wait that the event ends clears it too, which spares a call to clear it after.
    struct Watch {
        Event completed;
        std::list<Transfer> transfers;
        bool to_look_at = false;
    };

    static void CALLBACK OnCompleted(DWORD error, DWORD count, WSAOVERLAPPED* overlapped, DWORD flags);

    void Run();
    bool RunTasks();
    void Wait();
    bool FinishWatched(Watch& watch);
    void FreeOldestPlace();
    void Awake();
    void Wake();
    void Queue(Request request);
    void StartTransfer(Request& request, bool may_watch = true);
    void Complete(Transfer& transfer, bool succeeded, size_t count);

    CriticalSection lock_;
    Event wake_;
    std::vector<Task> tasks_;
    std::vector<Request> requests_;
    bool running_ = false;
    bool needs_waking_ = false;

    // Only the thread itself touches these. Taken turns with the two above, so that neither side allocates anew.
    std::vector<Task> running_tasks_;
    std::vector<Request> running_requests_;
    Watch receives_;
    Watch sends_;
    std::list<Transfer> queued_;
    std::list<Transfer> spare_transfers_;
    bool stopping_ = false;
    Thread thread_;
};

}  // namespace tavrix
