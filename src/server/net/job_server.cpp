/*
 * Runs jobs on a pool of workers, each either plain or bound to a script, and exposes the pool to
 * scripts. Create opens the pool and subscribes to the time cache, whose ticks let the pool grow;
 * Close undoes both. Closing may wait for the server's own threads, so each of them is marked in a
 * thread-local pointer, and a close or final release that begins on one is handed to a separate
 * thread.
 */
#include "server/net/job_server.h"

#include "core/thread_storage.h"
#include "server/net/script_worker.h"

namespace tavrix {
namespace {

constexpr LONG kSmallestQueue = 128;
constexpr LONG kDefaultQueue = 4096;

// The server that would wait for this thread if it were closed.
thread_local const CKivJobServer* claiming_server = nullptr;

void RunOnCloserThread(std::function<void()> action) {
    Thread([action = std::move(action)]() mutable {
        const Apartment apartment;
        const ThreadStorage storage("JobCloser");
        // What the action holds has to die inside the apartment.
        std::exchange(action, nullptr)();
    }).Detach();
}

}  // namespace

const DispatchMap CKivJobServer::kMembers = {
    Extends(CKivContents::kMembers),
    Method<&CKivJobServer::Create>(L"Create"),
    Method<&CKivJobServer::Add>(L"Add"),
    Method<&CKivJobServer::Stop>(L"Stop"),
    Method<&CKivJobServer::Clear>(L"Clear"),
    Method<&CKivJobServer::Close>(L"Close"),
    Property<&CKivJobServer::Timeout, &CKivJobServer::SetTimeout>(L"Timeout"),
    Property<&CKivJobServer::MaxWorkers, &CKivJobServer::SetMaxWorkers>(L"MaxWorkers"),
    Field<&CKivJobServer::auto_stop_>(L"AutoStop"),
    Property<&CKivJobServer::Workers>(L"Workers"),
    Property<&CKivJobServer::IdleWorkers>(L"idleWorkers"),
    Property<&CKivJobServer::QueueWorks>(L"queueWorks"),
    Property<&CKivJobServer::TotalWorks>(L"totalWorks"),
};

void CKivJobServer::Create(const std::string& script, const VARIANT& queue_size) {
    // A close holds the lifecycle lock while it may be waiting for this very thread, so one of the
    // server's own threads must not wait for the lock here.
    if (IsOwnThread()) return;
    ScopedLock lock(lifecycle_lock_);
    if (pool_.is_open()) return;
    script_path_ = script.empty() ? "" : ResolveScriptPath(script).value_or(script);
    const LONG size = VariantToInt(queue_size, kDefaultQueue);
    // A size below the smallest is replaced by the default, not raised to the minimum: 100 gives
    // 4096, while 128 stays 128.
    pool_.Open(size < kSmallestQueue ? kDefaultQueue : size);
    time_cache_->Subscribe(*this);
}

void CKivJobServer::Stop() {
    pool_.Clear();
    pool_.AbortJobs();
}

void CKivJobServer::Close() {
    // The ComPtr keeps the server alive until the other thread has closed it.
    if (IsOwnThread()) return RunOnCloserThread([self = ComPtr(this)] { self->Close(); });
    ScopedLock lock(lifecycle_lock_);
    OnClose();
}

void CKivJobServer::OnClose() {
    time_cache_->Unsubscribe(*this);
    // Without AutoStop, queued and running jobs are neither cleared nor aborted here before the
    // pool closes.
    if (auto_stop_) Stop();
    pool_.Close();
}

void CKivJobServer::OnFinalRelease() {
    RunIsolated([this] {
        // No reference is left to hold at this point, so the bare pointer is passed on. The new
        // thread carries no mark, so the second call goes on to the close.
        if (IsOwnThread()) return RunOnCloserThread([this] { OnFinalRelease(); });
        Close();
        CKivContents::OnFinalRelease();
    });
}

void CKivJobServer::ClaimCallingThread() {
    claiming_server = this;
}

bool CKivJobServer::IsOwnThread() const {
    return claiming_server == this;
}

void CKivJobServer::OnTick(std::chrono::sys_seconds now) {
    // The mark lasts for this tick only, as the thread belongs to the time cache; a Close called
    // during the tick then moves to another thread.
    const ScopedValue claim(claiming_server, this);
    Tick(now);
}

void CKivJobServer::Tick(std::chrono::sys_seconds) {
    RunIsolated([this] { pool_.Grow(); });
}

std::unique_ptr<CKivWorker> CKivJobServer::StartWorker() {
    // Marked before the worker is made, so that a Close called while it is being made already
    // counts as coming from an own thread.
    ClaimCallingThread();
    return NewWorker();
}

std::unique_ptr<CKivWorker> CKivJobServer::NewWorker() {
    if (script_path_.empty()) return std::make_unique<CKivWorker>();
    return std::make_unique<ScriptWorker>(script_path_, Contents());
}

void CKivJobServer::Serve(CKivWorker& worker, const Variant& job) {
    // A job that AcceptJob turns down is still reported to JobDone, with the result 0.
    LONG result = 0;
    RunIsolated([&] {
        if (AcceptJob(job)) result = worker.RunJob(job);
    });
    JobDone(job, result);
}

}  // namespace tavrix
