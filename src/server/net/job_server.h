#pragma once

#include <memory>
#include <string>

#include "core/contents.h"
#include "server/net/time_cache.h"
#include "server/net/worker_pool.h"

namespace tavrix {

// "Tavrix.JobServer": a queue of values, each handed to the OnAccept function of a script that every worker thread has
// an instance of. The TCP and HTTP servers derive from it. Any thread may call.
//
// The last release closes the server while the object is still whole, so no destructor has to.
class CKivJobServer : public CKivContents, private CKivTimeCache::Subscriber, private WorkerPool::Owner {
public:
    void Create(const std::string& script, const VARIANT& queue_size);
    void Add(const VARIANT& job) { pool_.Push(Variant(job), WorkerPool::WhenFull::kWait); }
    void Stop();
    void Clear() { pool_.Clear(); }
    // One of the server's own threads can't wait for its own end: there the call returns at once, and another thread
    // does the closing.
    void Close();

    LONG Timeout() const { return pool_.idle_minutes; }
    void SetTimeout(LONG minutes) { pool_.idle_minutes = minutes; }
    LONG MaxWorkers() const { return pool_.max_workers; }
    void SetMaxWorkers(LONG count) { pool_.max_workers = count; }
    LONG Workers() const { return pool_.counts().workers; }
    LONG IdleWorkers() const { return pool_.counts().idle; }
    LONG QueueWorks() const { return pool_.counts().queued; }
    LONG TotalWorks() const { return pool_.counts().completed; }

protected:
    static const DispatchMap kMembers;
    const DispatchMap& members() const override { return kMembers; }

    // Ten times a second between Create and Close, on the time cache's thread. An override calls its base.
    virtual void Tick(std::chrono::sys_seconds now);

    // These three run on the worker's thread.
    virtual std::unique_ptr<CKivWorker> NewWorker();
    // Whether the worker runs the job.
    virtual bool AcceptJob(const Variant& /*job*/) { return true; }
    virtual void JobDone(const Variant& /*job*/, LONG /*result*/) {}

    // The work of Close, with the lifecycle lock held; also when the server isn't created. An override calls its base.
    virtual void OnClose();

    // Makes the calling thread one of the server's own for the rest of its life, as the workers are.
    void ClaimCallingThread();

    WorkerPool& pool() { return pool_; }
    // Held while the server is being created or closed.
    CriticalSection& lifecycle_lock() { return lifecycle_lock_; }

private:
    void OnTick(std::chrono::sys_seconds now) final;
    std::unique_ptr<CKivWorker> StartWorker() final;
    void Serve(CKivWorker& worker, const Variant& job) final;
    void OnFinalRelease() final;

    bool IsOwnThread() const;

    const std::shared_ptr<CKivTimeCache> time_cache_ = GetTimeCache();
    CriticalSection lifecycle_lock_;
    std::string script_path_;  // Changes only while there are no workers.
    std::atomic<bool> auto_stop_ = false;
    WorkerPool pool_{*this};
};

}  // namespace tavrix
