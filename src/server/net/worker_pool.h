#pragma once

#include <atomic>
#include <deque>
#include <exception>
#include <list>
#include <memory>

#include "platform/lock.h"
#include "platform/thread.h"
#include "server/net/worker.h"

namespace tavrix {

// A queue of jobs and the threads that serve it. Handing a job over takes no call into the kernel. Any thread may call,
// but one at a time opens and closes, and never one of the pool's own.
class WorkerPool : NonCopyable {
public:
    // Both are called on the worker's thread.
    class Owner {
    public:
        // After an exception the thread still takes jobs, with a worker that does nothing.
        virtual std::unique_ptr<CKivWorker> StartWorker() = 0;
        virtual void Serve(CKivWorker& worker, const Variant& job) = 0;

    protected:
        ~Owner() = default;
    };

    enum class WhenFull { kWait, kExceed };

    struct Counts {
        LONG workers = 0;
        LONG idle = 0;
        LONG queued = 0;
        LONG completed = 0;
    };

    explicit WorkerPool(Owner& owner) : owner_(owner) {}

    // Starts the first worker, if one is allowed, and waits for it. When it can't be made, the pool stays closed and
    // the exception comes here.
    void Open(size_t capacity);
    // Waits for the queued jobs to be run and for the threads to end.
    void Close();
    bool is_open() const;

    // A closed pool drops the job. An empty job ends the worker that takes it.
    void Push(Variant job, WhenFull when_full);
    void Clear();
    // Returns when no job is running, other than the caller's own.
    void AbortJobs();

    // Starts one more worker, unless one is idle or still starting, or there are as many as allowed.
    void Grow();

    Counts counts() const;

    std::atomic<LONG> max_workers = 256;
    // How long a worker waits for a job before it ends; less than 0 is for ever.
    std::atomic<LONG> idle_minutes = 10;

private:
    struct Seat {
        Thread thread;
        DWORD thread_id = 0;
        CKivWorker* busy_worker = nullptr;
        bool vacated = false;
    };

    void StartThreadIfNeeded(LONG limit);
    void RunThread(Seat& seat);
    void Work(Seat& seat);
    Variant TakeJob(Seat& seat, CKivWorker& worker);
    void JoinEndedThreads();
    // The caller holds the lock. False when the time ran out first.
    template <typename Predicate>
    bool WatchWorkers(Predicate done, std::chrono::milliseconds limit) {
        ++watchers_;
        const bool done_in_time = worker_changed_.WaitFor(lock_, limit, done);
        --watchers_;
        return done_in_time;
    }
    template <typename Predicate>
    void WatchWorkers(Predicate done) {
        ++watchers_;
        worker_changed_.Wait(lock_, done);
        --watchers_;
    }

    Owner& owner_;

    mutable CriticalSection lock_;
    ConditionVariable job_queued_;
    ConditionVariable place_freed_;
    ConditionVariable worker_changed_;
    std::deque<Variant> queue_;
    std::list<Seat> seats_;
    size_t capacity_ = 0;
    bool open_ = false;
    bool starting_ = false;
    std::exception_ptr start_error_;
    LONG workers_ = 0;
    LONG idle_ = 0;
    LONG completed_ = 0;
    // Those who wait for a change of the workers, and for a place in the queue; nobody else is woken.
    int watchers_ = 0;
    int waiting_pushers_ = 0;
};

}  // namespace tavrix
