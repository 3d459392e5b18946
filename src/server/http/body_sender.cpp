#include "server/http/body_sender.h"

#include "platform/bounded_count.h"
#include "platform/windows_family.h"
#include "server/net/stall_limit.h"
#include "server/net/time_cache.h"

namespace tavrix {
namespace {

// A TLS response of at most so many bytes is sealed by its worker, and written as far as the socket takes it at once.
constexpr uint64_t kWrittenByWorker = 2 * OutgoingResponse::kBlockSize;
// Where there is no sender thread, what a worker writes goes in transfers of at most so many bytes, each with the stall
// limit for its own, so that a slow reader of a large page keeps its connection as long as it takes as much in the
// limit.
constexpr size_t kWorkerTransfer = 2 * OutgoingResponse::kBlockSize;
// So many blocks of a response are sealed for one send through TLS, each its own record, since each send costs the
// same as a plain one.
constexpr size_t kSealedBlocks = 4;

}  // namespace

// One with a body counts as a download for as long as it exists.
struct BodySender::SendJob : NonCopyable {
    SendJob(BodySender& owner, ComPtr<CKivSocket> to, OutgoingResponse what, bool keep)
        : sender(owner),
          connection(std::move(to)),
          response(std::move(what)),
          keep_alive(keep),
          download(response.has_body()) {
        if (download) ++sender.downloads_;
    }
    ~SendJob() {
        if (download) --sender.downloads_;
        sender.body_memory_ -= body_memory;
    }

    BodySender& sender;
    const ComPtr<CKivSocket> connection;
    OutgoingResponse response;
    const bool keep_alive;
    const bool download;
    size_t body_memory = 0;  // Of the sender's kMostBodyMemory.
    bool slow = false;
    // While it is slow: since when, what it has taken since, when it is looked at next, and how often.
    TcpChannel::Clock::time_point slow_since;
    size_t slow_sent = 0;
    TcpChannel::Clock::time_point next_look;
    std::chrono::milliseconds pause{0};
    // Of a connection with TLS: the bytes sealed for it, how many of them went out, and how many of the response's
    // own bytes they hold, which count as written once they all have.
    std::string sealed;
    size_t sealed_sent = 0;
    size_t sealed_body = 0;
};

void BodySender::Start(IoThread::Task first_task) {
    if (!IsWindows9x()) thread_.Start("HTTPSender");
    thread_.Post(std::move(first_task));
}

bool BodySender::Send(const ComPtr<CKivSocket>& connection, OutgoingResponse response, bool keep_alive) {
    if (response.is_complete()) return keep_alive;
    const auto channel = connection->channel();
    if (!channel) return false;
    // These fit in what the worker writes at once: a response without a body, or over TLS one of a block or two, and
    // otherwise one that the first block holds whole.
    const bool small =
        channel->has_tls() ? response.unsent() <= kWrittenByWorker : !response.has_body() || response.has_read_file();
    auto job = std::make_shared<SendJob>(*this, connection, std::move(response), keep_alive);
    if (IsWindows9x()) return SendHere(*connection, job->response) && keep_alive;
    if (small) {
        const ByteSpan bytes = NextBytes(*job, *channel);
        const auto count = bytes.empty() ? std::nullopt : channel->SendAtOnce(bytes);
        if (!count) {
            connection->Close();
            return false;
        }
        if (Advance(*job, *count)) return keep_alive;
    } else {
        KeepWithinMemory(*job);
    }
    SendNext(std::move(job));
    return false;
}

void BodySender::Stop() {
    thread_.Stop();
    for (const auto& job : slow_jobs_) job->connection->Close();
    slow_jobs_.clear();
    slow_channels_.clear();
}

// Rather than in the socket object's pieces of a kilobyte, so that a small response, its head and its body, takes one
// send, and over TLS one record.
bool BodySender::SendHere(CKivSocket& connection, OutgoingResponse& response) {
    const auto channel = connection.channel();
    if (!channel) return false;
    while (!response.is_complete()) {
        const ByteSpan bytes = response.NextBytes();
        if (bytes.empty()) return false;
        const size_t count = channel->Send(bytes.first(std::min(bytes.size(), kWorkerTransfer)));
        if (count == 0) {
            connection.Close();
            return false;
        }
        total_bytes_ += static_cast<LONG>(response.Advance(count));
    }
    return true;
}

void BodySender::KeepWithinMemory(SendJob& job) {
    const size_t size = job.response.memory_size();
    if (size == 0) return;
    if (!AddWithin(body_memory_, size, kMostBodyMemory)) return job.response.MoveBodyToDisk();
    job.body_memory = size;
}

ByteSpan BodySender::NextBytes(SendJob& job, TcpChannel& channel) {
    if (!channel.has_tls()) return job.response.NextBytes();
    if (job.sealed_sent == job.sealed.size()) {
        job.sealed.clear();
        job.sealed_sent = 0;
        job.sealed_body = 0;
        std::string record;
        for (size_t block = 0; block < kSealedBlocks && !job.response.is_complete(); ++block) {
            const ByteSpan bytes = job.response.NextBytes();
            if (bytes.empty() || !channel.Seal(bytes, record)) return {};
            job.sealed += record;
            job.sealed_body += job.response.Advance(bytes.size());
        }
    }
    return AsBytes(job.sealed).subspan(job.sealed_sent);
}

bool BodySender::Advance(SendJob& job, size_t count) {
    if (job.sealed.empty()) {
        total_bytes_ += static_cast<LONG>(job.response.Advance(count));
    } else if ((job.sealed_sent += count) == job.sealed.size()) {
        total_bytes_ += static_cast<LONG>(job.sealed_body);
    }
    return job.response.is_complete() && job.sealed_sent == job.sealed.size();
}

bool BodySender::Finish(SendJob& job, TcpChannel& channel) {
    const bool written = job.response.is_complete() && job.sealed_sent == job.sealed.size();
    if (!written && !channel.interrupted()) return false;
    channel.FinishSendingAtOnce();
    channel.SetWaitingForPeer(false);
    channel.SetDeadline(std::nullopt);
    if (written && job.keep_alive && !channel.interrupted()) {
        keep_(job.connection);
    } else {
        job.connection->Close();
    }
    return true;
}

void BodySender::SendNext(std::shared_ptr<SendJob> job) {
    const auto channel = job->connection->channel();
    if (!channel || Finish(*job, *channel)) return;
    if (job->slow) return ServeSlowly(std::move(job), *channel);
    const ByteSpan bytes = NextBytes(*job, *channel);
    if (bytes.empty()) return job->connection->Close();

    // A client that takes nothing for so long is let go.
    const auto started = TcpChannel::Clock::now();
    channel->SetDeadline(started + StallLimit());
    channel->SetWaitingForPeer(true);
    thread_.Send(channel, bytes, [this, job = std::move(job), channel, started](size_t count) {
        channel->SetWaitingForPeer(false);
        channel->SetDeadline(std::nullopt);
        if (count == 0) return job->connection->Close();
        job->slow = TcpChannel::Clock::now() - started >= kSlowSend;
        Advance(*job, count);
        SendNext(job);
    });
}

void BodySender::ServeSlowly(std::shared_ptr<SendJob> job, TcpChannel& channel) {
    const auto now = TcpChannel::Clock::now();
    job->slow_since = job->next_look = now;
    job->slow_sent = 0;
    job->pause = CKivTimeCache::kTickInterval;
    channel.SetSendBuffer(kSlowClientBuffer);
    channel.SetDeadline(now + StallLimit());
    channel.SetWaitingForPeer(true);
    slow_channels_.push_back(job->connection->channel());
    slow_jobs_.push_back(std::move(job));
}

void BodySender::SendToSlowClients() {
    thread_.Post([this] {
        if (slow_jobs_.empty()) return;
        const auto now = TcpChannel::Clock::now();
        std::vector<std::shared_ptr<SendJob>> jobs = std::exchange(slow_jobs_, {});
        std::vector<std::shared_ptr<TcpChannel>> channels = std::exchange(slow_channels_, {});
        // Those that are due, by their places.
        std::vector<size_t> due;
        std::vector<std::shared_ptr<TcpChannel>> due_channels;
        for (size_t place = 0; place < jobs.size(); ++place) {
            SendJob& job = *jobs[place];
            if (now > SlowAfter(job.slow_since, job.slow_sent)) job.connection->Close();
            if (job.next_look > now || channels[place]->interrupted()) continue;
            due.push_back(place);
            due_channels.push_back(channels[place]);
        }
        std::vector<bool> writable(jobs.size());
        for (const size_t found : TcpChannel::FindWritable(due_channels)) writable[due[found]] = true;
        for (size_t place = 0; place < jobs.size(); ++place) {
            TcpChannel& channel = *channels[place];
            // One that was let go meanwhile is done with here.
            if (Finish(*jobs[place], channel)) continue;
            if (!writable[place] || SendSlowly(jobs[place], channel)) {
                slow_jobs_.push_back(std::move(jobs[place]));
                slow_channels_.push_back(std::move(channels[place]));
            }
        }
    });
}

bool BodySender::SendSlowly(const std::shared_ptr<SendJob>& job, TcpChannel& channel) {
    size_t taken = 0;
    while (taken < kFastAgain * OutgoingResponse::kBlockSize) {
        const ByteSpan bytes = NextBytes(*job, channel);
        const auto count = bytes.empty() ? std::nullopt : channel.SendAtOnce(bytes);
        if (!count) {
            job->connection->Close();
            Finish(*job, channel);
            return false;
        }
        const auto now = TcpChannel::Clock::now();
        if (*count == 0) {
            job->pause = taken >= OutgoingResponse::kBlockSize ? CKivTimeCache::kTickInterval
                                                               : std::min(job->pause * 2, kLongestPause);
            job->next_look = now + job->pause;
            return true;
        }
        taken += *count;
        job->slow_sent += *count;
        channel.SetDeadline(now + StallLimit());
        channel.SetWaitingForPeer(true);
        if (Advance(*job, *count)) {
            Finish(*job, channel);
            return false;
        }
    }
    channel.FinishSendingAtOnce();
    job->slow = false;
    SendNext(job);
    return false;
}

}  // namespace tavrix
