#include "server/net/io_thread.h"

#include <climits>

#include "core/thread_storage.h"

namespace tavrix {

void IoThread::Start(std::string name) {
    ScopedLock lock(lock_);
    if (running_) return;
    thread_ = Thread([this, name = std::move(name)] {
        const ThreadStorage storage(name);
        Run();
    });
    SetThreadPriority(thread_.handle(), THREAD_PRIORITY_HIGHEST);
    running_ = true;
}

void IoThread::Stop() {
    {
        ScopedLock lock(lock_);
        running_ = false;
        Wake();
    }
    thread_.Join();
}

void IoThread::Post(Task task) {
    ScopedLock lock(lock_);
    if (!running_) return;
    tasks_.push_back(std::move(task));
    Wake();
}

// A thread that is awake, or on its way there, finds its tasks without another call into the kernel. An event rather
// than a queued call wakes it, since Wine's server then has to hand the thread nothing more.
void IoThread::Wake() {
    if (std::exchange(needs_waking_, false)) wake_.Set();
}

void IoThread::Receive(std::shared_ptr<TcpChannel> channel, std::span<uint8_t> buffer, Completion completion) {
    Queue({Direction::kReceive, std::move(channel), buffer, std::move(completion)});
}

void IoThread::Send(std::shared_ptr<TcpChannel> channel, ByteSpan bytes, Completion completion) {
    Queue({Direction::kSend, std::move(channel), bytes, std::move(completion)});
}

void IoThread::Queue(Request request) {
    ScopedLock lock(lock_);
    if (!running_) return;
    requests_.push_back(std::move(request));
    Wake();
}

void IoThread::StartTransfer(Request& request) {
    const bool receive = request.direction == Direction::kReceive;
    std::list<Transfer>& list = receive ? receives_ : sends_;
    if (spare_transfers_.empty()) spare_transfers_.emplace_front();
    list.splice(list.begin(), spare_transfers_, spare_transfers_.begin());
    Transfer& transfer = list.front();
    static_cast<WSAOVERLAPPED&>(transfer) = {};
    transfer.owner = this;
    transfer.list = &list;
    transfer.place = list.begin();
    transfer.socket = INVALID_SOCKET;
    transfer.channel = std::move(request.channel);
    transfer.completion = std::move(request.completion);
    if (!transfer.channel || transfer.channel->interrupted()) return Complete(transfer, 0);

    transfer.socket = transfer.channel->handle();
    WSABUF buffer{static_cast<ULONG>(std::min<size_t>(request.memory.size(), INT_MAX)),
                  const_cast<char*>(AsText(request.memory).data())};
    DWORD flags = 0;
    if (receive) {
        if (WSARecv(transfer.socket, &buffer, 1, nullptr, &flags, &transfer, OnReceived) != 0 &&
            WSAGetLastError() != WSA_IO_PENDING) {
            Complete(transfer, 0);
        }
        return;
    }
    transfer.hEvent = sent_.handle();
    sends_to_check_ = true;
    DWORD count = 0;
    if (WSASend(transfer.socket, &buffer, 1, &count, flags, &transfer, nullptr) == 0) return Complete(transfer, count);
    if (WSAGetLastError() != WSA_IO_PENDING) Complete(transfer, 0);
}

void IoThread::OnReceived(DWORD error, DWORD count, WSAOVERLAPPED* overlapped, DWORD) {
    Transfer& transfer = *static_cast<Transfer*>(overlapped);
    IoThread& owner = *transfer.owner;
    owner.Awake();
    owner.Complete(transfer, error == 0 ? count : 0);
}

void IoThread::FinishSends() {
    for (auto next = sends_.begin(); next != sends_.end();) {
        Transfer& transfer = *next++;
        if (!HasOverlappedIoCompleted(&transfer)) continue;
        DWORD count = 0;
        DWORD flags = 0;
        const bool sent = WSAGetOverlappedResult(transfer.socket, &transfer, &count, FALSE, &flags);
        Awake();
        Complete(transfer, sent ? count : 0);
    }
}

// The thread runs its tasks next, so what a completion posts needs no wake.
void IoThread::Awake() {
    ScopedLock lock(lock_);
    needs_waking_ = false;
}

void IoThread::Complete(Transfer& transfer, size_t count) {
    const Completion completion = std::move(transfer.completion);
    transfer.completion = nullptr;
    transfer.channel.reset();
    spare_transfers_.splice(spare_transfers_.begin(), *transfer.list, transfer.place);
    RunIsolated([&] { completion(count); });
}

void IoThread::Run() {
    while (RunTasks()) Wait();
    for (std::list<Transfer>* list : {&receives_, &sends_}) {
        for (Transfer& transfer : *list) CancelIoEx(reinterpret_cast<HANDLE>(transfer.socket), &transfer);
    }
    while (!receives_.empty() || !sends_.empty()) Wait();
}

// Until a task is posted, a receive completes or a send that had to wait ends.
void IoThread::Wait() {
    if (sends_.empty()) {
        sends_to_check_ = false;
        WaitForSingleObjectEx(wake_.handle(), INFINITE, TRUE);
        return;
    }
    if (std::exchange(sends_to_check_, false)) return FinishSends();
    const HANDLE events[] = {wake_.handle(), sent_.handle()};
    if (WaitForMultipleObjectsEx(2, events, FALSE, INFINITE, TRUE) == WAIT_OBJECT_0 + 1) {
        sent_.Clear();
        FinishSends();
    }
}
// Until there is none left. False when the thread is to end.
bool IoThread::RunTasks() {
    for (;;) {
        {
            ScopedLock lock(lock_);
            const bool idle = tasks_.empty() && requests_.empty();
            needs_waking_ = running_ && idle;
            if (idle) return running_;
            running_tasks_.swap(tasks_);
            running_requests_.swap(requests_);
        }
        for (const Task& task : running_tasks_) RunIsolated(task);
        for (Request& request : running_requests_) RunIsolated([&] { StartTransfer(request); });
        running_tasks_.clear();
        running_requests_.clear();
    }
}

}  // namespace tavrix
