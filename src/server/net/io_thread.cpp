#include "server/net/io_thread.h"

#include <climits>

#include "core/thread_storage.h"

namespace tavrix {
namespace {

void CALLBACK EndSleep(ULONG_PTR) {}

}  // namespace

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

// A thread that is awake, or on its way there, finds its tasks without another call into the kernel.
void IoThread::Wake() {
    if (std::exchange(needs_waking_, false)) QueueUserAPC(EndSleep, thread_.handle(), 0);
}

void IoThread::Receive(std::shared_ptr<TcpChannel> channel, std::span<uint8_t> buffer, Completion completion) {
    PostTransfer(Direction::kReceive, std::move(channel), buffer, std::move(completion));
}

void IoThread::Send(std::shared_ptr<TcpChannel> channel, ByteSpan bytes, Completion completion) {
    PostTransfer(Direction::kSend, std::move(channel), bytes, std::move(completion));
}

void IoThread::PostTransfer(Direction direction, std::shared_ptr<TcpChannel> channel, ByteSpan memory,
                            Completion completion) {
    Post([this, direction, memory, channel = std::move(channel), completion = std::move(completion)]() mutable {
        Transfer& transfer =
            transfers_.emplace_front(Transfer{{}, this, {}, std::move(channel), std::move(completion)});
        transfer.place = transfers_.begin();
        if (!transfer.channel || transfer.channel->interrupted()) return Complete(transfer, 0);

        const SOCKET socket = transfer.channel->handle();
        WSABUF buffer{static_cast<ULONG>(std::min<size_t>(memory.size(), INT_MAX)),
                      const_cast<char*>(AsText(memory).data())};
        DWORD flags = 0;
        const int result = direction == Direction::kReceive
                               ? WSARecv(socket, &buffer, 1, nullptr, &flags, &transfer, OnCompleted)
                               : WSASend(socket, &buffer, 1, nullptr, flags, &transfer, OnCompleted);
        if (result != 0 && WSAGetLastError() != WSA_IO_PENDING) Complete(transfer, 0);
    });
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
    transfers_.erase(transfer.place);
    RunIsolated([&] { completion(count); });
}

void IoThread::Run() {
    while (RunTasks()) SleepEx(INFINITE, TRUE);
    for (Transfer& transfer : transfers_) CancelIoEx(reinterpret_cast<HANDLE>(transfer.channel->handle()), &transfer);
    while (!transfers_.empty()) SleepEx(INFINITE, TRUE);
}

// Until there is none left. False when the thread is to end.
bool IoThread::RunTasks() {
    for (;;) {
        std::vector<Task> tasks;
        {
            ScopedLock lock(lock_);
            needs_waking_ = running_ && tasks_.empty();
            if (tasks_.empty()) return running_;
            tasks.swap(tasks_);
        }
        for (const Task& task : tasks) RunIsolated(task);
    }
}

}  // namespace tavrix
