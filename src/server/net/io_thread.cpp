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
    if (spare_transfers_.empty()) spare_transfers_.emplace_front();
    transfers_.splice(transfers_.begin(), spare_transfers_, spare_transfers_.begin());
    Transfer& transfer = transfers_.front();
    static_cast<WSAOVERLAPPED&>(transfer) = {};
    transfer.owner = this;
    transfer.place = transfers_.begin();
    transfer.channel = std::move(request.channel);
    transfer.completion = std::move(request.completion);
    if (!transfer.channel || transfer.channel->interrupted()) return Complete(transfer, 0);

    const SOCKET socket = transfer.channel->handle();
    WSABUF buffer{static_cast<ULONG>(std::min<size_t>(request.memory.size(), INT_MAX)),
                  const_cast<char*>(AsText(request.memory).data())};
    DWORD flags = 0;
    const int result = request.direction == Direction::kReceive
                           ? WSARecv(socket, &buffer, 1, nullptr, &flags, &transfer, OnCompleted)
                           : WSASend(socket, &buffer, 1, nullptr, flags, &transfer, OnCompleted);
    if (result != 0 && WSAGetLastError() != WSA_IO_PENDING) Complete(transfer, 0);
}

void IoThread::OnCompleted(DWORD error, DWORD count, WSAOVERLAPPED* overlapped, DWORD) {
    Transfer& transfer = *static_cast<Transfer*>(overlapped);
    IoThread& owner = *transfer.owner;
    {
        ScopedLock lock(owner.lock_);
        owner.needs_waking_ = false;
    }
    owner.Complete(transfer, error == 0 ? count : 0);
}

void IoThread::Complete(Transfer& transfer, size_t count) {
    const Completion completion = std::move(transfer.completion);
    transfer.completion = nullptr;
    transfer.channel.reset();
    spare_transfers_.splice(spare_transfers_.begin(), transfers_, transfer.place);
    RunIsolated([&] { completion(count); });
}

void IoThread::Run() {
    while (RunTasks()) WaitForSingleObjectEx(wake_.handle(), INFINITE, TRUE);
    for (Transfer& transfer : transfers_) CancelIoEx(reinterpret_cast<HANDLE>(transfer.channel->handle()), &transfer);
    while (!transfers_.empty()) SleepEx(INFINITE, TRUE);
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
