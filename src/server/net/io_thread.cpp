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

void IoThread::AwaitInput(std::shared_ptr<TcpChannel> channel, Completion completion) {
    Queue({Direction::kAwaitInput, std::move(channel), {}, std::move(completion)});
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

// So many are looked through at each wake of the thread, in each direction.
constexpr size_t kMostWatched = 64;
// Milliseconds after which a watched receive gives its place up.
constexpr ULONGLONG kLongWait = 1000;

// A receive of no bytes completes when there are some, and takes none of them.
void IoThread::StartTransfer(Request& request, bool may_watch) {
    const bool receive = request.direction != Direction::kSend;
    Watch& watch = receive ? receives_ : sends_;
    const bool watched = may_watch && watch.transfers.size() < kMostWatched;
    if (receive && may_watch && !watched) FreeOldestPlace();
    std::list<Transfer>& list = watched ? watch.transfers : queued_;
    if (spare_transfers_.empty()) spare_transfers_.emplace_front();
    list.splice(list.begin(), spare_transfers_, spare_transfers_.begin());
    Transfer& transfer = list.front();
    static_cast<WSAOVERLAPPED&>(transfer) = {};
    transfer.owner = this;
    transfer.direction = request.direction;
    transfer.list = &list;
    transfer.place = list.begin();
    transfer.socket = INVALID_SOCKET;
    transfer.channel = std::move(request.channel);
    transfer.memory = request.memory;
    transfer.completion = std::move(request.completion);
    transfer.started = GetTickCount64();
    transfer.giving_place_up = false;
    if (!transfer.channel || transfer.channel->interrupted()) return Complete(transfer, false, 0);

    transfer.socket = transfer.channel->handle();
    WSABUF buffer{static_cast<ULONG>(std::min<size_t>(request.memory.size(), INT_MAX)),
                  const_cast<char*>(AsText(request.memory).data())};
    DWORD count = 0;
    DWORD* const counted = watched ? &count : nullptr;
    const auto routine = watched ? nullptr : OnCompleted;
    if (watched) {
        transfer.hEvent = watch.completed.handle();
        watch.to_look_at = true;
    }
    DWORD flags = 0;
    const int result = receive ? WSARecv(transfer.socket, &buffer, 1, counted, &flags, &transfer, routine)
                               : WSASend(transfer.socket, &buffer, 1, counted, flags, &transfer, routine);
    if (result == 0 && watched) return Complete(transfer, true, count);
    if (result != 0 && WSAGetLastError() != WSA_IO_PENDING) Complete(transfer, false, 0);
}

void IoThread::OnCompleted(DWORD error, DWORD count, WSAOVERLAPPED* overlapped, DWORD) {
    Transfer& transfer = *static_cast<Transfer*>(overlapped);
    IoThread& owner = *transfer.owner;
    owner.Awake();
    owner.Complete(transfer, error == 0, count);
}

// True when any had completed.
bool IoThread::FinishWatched(Watch& watch) {
    bool finished = false;
    for (auto next = watch.transfers.begin(); next != watch.transfers.end();) {
        Transfer& transfer = *next++;
        if (!HasOverlappedIoCompleted(&transfer)) continue;
        DWORD count = 0;
        DWORD flags = 0;
        const bool transferred = WSAGetOverlappedResult(transfer.socket, &transfer, &count, FALSE, &flags);
        if (!std::exchange(finished, true)) Awake();
        if (!transferred && transfer.giving_place_up && WSAGetLastError() == WSA_OPERATION_ABORTED && !stopping_) {
            Request again{transfer.direction, std::move(transfer.channel), transfer.memory,
                          std::move(transfer.completion)};
            spare_transfers_.splice(spare_transfers_.begin(), watch.transfers, transfer.place);
            RunIsolated([&] { StartTransfer(again, false); });
            continue;
        }
        Complete(transfer, transferred, count);
    }
    return finished;
}

// The oldest watched receive is the last, and one at a time gives its place up.
void IoThread::FreeOldestPlace() {
    Transfer& oldest = receives_.transfers.back();
    if (oldest.giving_place_up || GetTickCount64() - oldest.started < kLongWait) return;
    oldest.giving_place_up = true;
    CancelIoEx(reinterpret_cast<HANDLE>(oldest.socket), &oldest);
}

// The thread runs its tasks next, so what a completion posts needs no wake.
void IoThread::Awake() {
    ScopedLock lock(lock_);
    needs_waking_ = false;
}

void IoThread::Complete(Transfer& transfer, bool succeeded, size_t count) {
    if (!succeeded) count = 0;
    if (succeeded && transfer.direction == Direction::kAwaitInput) count = 1;
    const Completion completion = std::move(transfer.completion);
    transfer.completion = nullptr;
    transfer.channel.reset();
    spare_transfers_.splice(spare_transfers_.begin(), *transfer.list, transfer.place);
    RunIsolated([&] { completion(count); });
}

void IoThread::Run() {
    while (RunTasks()) Wait();
    stopping_ = true;
    for (std::list<Transfer>* list : {&receives_.transfers, &sends_.transfers, &queued_}) {
        for (Transfer& transfer : *list) CancelIoEx(reinterpret_cast<HANDLE>(transfer.socket), &transfer);
    }
    while (!receives_.transfers.empty() || !sends_.transfers.empty() || !queued_.empty()) Wait();
}

// Sleeps until a task is posted or a transfer completes. When watched ones had completed already, it doesn't sleep, so
// that the tasks their completions posted run first.
void IoThread::Wait() {
    bool finished = false;
    for (Watch* watch : {&receives_, &sends_}) {
        if (std::exchange(watch->to_look_at, false)) finished |= FinishWatched(*watch);
    }
    if (finished) return;

    HANDLE events[3] = {wake_.handle()};
    DWORD count = 1;
    for (Watch* watch : {&receives_, &sends_}) {
        if (!watch->transfers.empty()) events[count++] = watch->completed.handle();
    }
    WaitForMultipleObjectsEx(count, events, FALSE, INFINITE, TRUE);
    // Each wake looks at every watch, so that a thread woken for its tasks again and again still finds completions.
    for (Watch* watch : {&receives_, &sends_}) watch->to_look_at = !watch->transfers.empty();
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
