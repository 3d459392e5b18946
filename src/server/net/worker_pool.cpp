/*
 * Jobs wait in one queue, and threads are added one at a time up to a limit. Push only queues a
 * job and wakes an idle worker; new threads come from Open, Grow and Close. Each thread loops
 * between TakeJob and the owner's Serve until TakeJob gives it an empty job. One lock guards the
 * queue, the seats and the counts, and three condition variables separate workers, blocked pushers
 * and those who watch the workers.
 */
#include "server/net/worker_pool.h"

#include "core/thread_storage.h"
#include "server/net/time_cache.h"

namespace tavrix {

void WorkerPool::Open(size_t capacity) {
    std::exception_ptr error;
    {
        ScopedLock lock(lock_);
        capacity_ = capacity;
        start_error_ = nullptr;
        StartThreadIfNeeded(max_workers);
        open_ = true;
        // With a limit of 0 no thread was started, so this returns at once. Otherwise Work stores
        // a StartWorker failure before TakeJob clears starting_, so the error is there to be read.
        WatchWorkers([&] { return !starting_; });
        error = start_error_;
    }
    if (!error) return;
    Close();
    std::rethrow_exception(error);
}

void WorkerPool::Close() {
    {
        ScopedLock lock(lock_);
        // A worker that is still starting counts in workers_ but not in idle_, so it is waited for
        // as well.
        const auto drained = [&] { return queue_.empty() && idle_ == workers_; };
        // The queued jobs are owed a worker even where the limit allows none.
        while (!WatchWorkers(drained, CKivTimeCache::kTickInterval)) {
            if (!queue_.empty()) RunIsolated([&] { StartThreadIfNeeded(std::max<LONG>(max_workers, 1)); });
        }
        // Not earlier, because jobs that are pushed while the queue drains are still accepted.
        open_ = false;
        job_queued_.NotifyAll();
        place_freed_.NotifyAll();
        WatchWorkers([&] { return workers_ == 0; });
    }
    JoinEndedThreads();
}

bool WorkerPool::is_open() const {
    ScopedLock lock(lock_);
    return open_;
}

void WorkerPool::Push(Variant job, WhenFull when_full) {
    {
        ScopedLock lock(lock_);
        if (when_full == WhenFull::kWait && queue_.size() >= capacity_) {
            ++waiting_pushers_;
            // With a capacity of 2 and two jobs queued, the caller sleeps here until one is taken,
            // the queue is cleared or the pool closes. In the last case the job is dropped below.
            place_freed_.Wait(lock_, [&] { return !open_ || queue_.size() < capacity_; });
            --waiting_pushers_;
        }
        if (!open_) return;
        queue_.push_back(std::move(job));
        // A busy pool takes the job without being woken.
        if (idle_ == 0) return;
    }
    job_queued_.NotifyOne();
}

void WorkerPool::Clear() {
    // Released outside the lock, since that can run a script.
    std::deque<Variant> dropped;
    ScopedLock lock(lock_);
    dropped.swap(queue_);
    place_freed_.NotifyAll();
    // Close may be waiting for the queue to become empty.
    worker_changed_.NotifyAll();
}

void WorkerPool::AbortJobs() {
    const auto abort_all = [&] {
        ScopedLock lock(lock_);
        bool any = false;
        for (const Seat& seat : seats_) {
            if (!seat.busy_worker || seat.thread_id == GetCurrentThreadId()) continue;
            // The lock keeps the worker alive during the call, since its thread must pass through
            // TakeJob before it can destroy it.
            seat.busy_worker->Abort();
            any = true;
        }
        return any;
    };
    while (abort_all()) Sleep(1);
}

void WorkerPool::Grow() {
    JoinEndedThreads();
    ScopedLock lock(lock_);
    if (open_) StartThreadIfNeeded(max_workers);
}

WorkerPool::Counts WorkerPool::counts() const {
    ScopedLock lock(lock_);
    return {workers_, idle_, static_cast<LONG>(queue_.size()), completed_};
}

// The caller holds the lock. A failure leaves everything as it was, so that the next attempt is a fresh one.
void WorkerPool::StartThreadIfNeeded(LONG limit) {
    if (starting_ || idle_ > 0 || workers_ >= limit) return;
    // The thread keeps a reference to its seat, and splicing a list node moves neither the seat
    // nor anything that refers to it. What can throw comes before the first change of the pool's
    // state.
    std::list<Seat> added(1);
    Seat& seat = added.front();
    seat.thread = Thread([this, &seat] { RunThread(seat); });
    seats_.splice(seats_.end(), added);
    starting_ = true;
    ++workers_;
}

void WorkerPool::RunThread(Seat& seat) {
    RunIsolated([&] {
        const Apartment apartment;
        const ThreadStorage storage("JobWorker");
        Work(seat);
    });
    ScopedLock lock(lock_);
    // The id is still 0 if the thread ended before its first TakeJob. Without this, starting_
    // would stay set, Open would never return and no other thread could start.
    if (seat.thread_id == 0) starting_ = false;
    seat.vacated = true;
    --workers_;
    worker_changed_.NotifyAll();
}

void WorkerPool::Work(Seat& seat) {
    std::unique_ptr<CKivWorker> worker;
    try {
        worker = owner_.StartWorker();
    } catch (...) {
        worker = std::make_unique<CKivWorker>();
        ScopedLock lock(lock_);
        start_error_ = std::current_exception();
    }
    for (;;) {
        const Variant job = TakeJob(seat, *worker);
        if (job.vt == VT_EMPTY) return;
        RunIsolated([&] { owner_.Serve(*worker, job); });
    }
}

// Leaves the state of starting or of being busy and becomes idle in one step, so that the counts always add up.
Variant WorkerPool::TakeJob(Seat& seat, CKivWorker& worker) {
    ScopedLock lock(lock_);
    if (std::exchange(seat.thread_id, GetCurrentThreadId()) == 0) starting_ = false;
    if (std::exchange(seat.busy_worker, nullptr)) ++completed_;

    ++idle_;
    if (watchers_ > 0) worker_changed_.NotifyAll();
    // Read anew for each wait, so a change doesn't affect a wait that has begun. Even the last
    // worker ends when its time is up.
    const LONG minutes = idle_minutes;
    job_queued_.WaitFor(lock_, std::chrono::minutes(minutes < 0 ? LONG_MAX : minutes),
                        [&] { return !open_ || !queue_.empty(); });
    --idle_;
    // The queue decides, not the reason for waking: a closed pool still hands out what is queued.
    if (queue_.empty()) return {};

    Variant job = std::move(queue_.front());
    queue_.pop_front();
    if (waiting_pushers_ > 0) place_freed_.NotifyOne();
    // An empty job leaves the seat not busy, so it is neither aborted nor counted as completed.
    if (job.vt != VT_EMPTY) seat.busy_worker = &worker;
    return job;
}

void WorkerPool::JoinEndedThreads() {
    // Declared before the lock, so the seats and their threads are destroyed after it is released.
    std::list<Seat> ended;
    ScopedLock lock(lock_);
    for (auto seat = seats_.begin(); seat != seats_.end();) {
        const auto current = seat++;
        if (current->vacated) ended.splice(ended.end(), seats_, current);
    }
}

}  // namespace tavrix
