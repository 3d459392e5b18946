#include "server/pages/session.h"

#include "host/script/script_engine.h"
#include "server/http/http_host.h"
#include "storage/files/file_time.h"

namespace tavrix {

const DispatchMap CKivHttpSession::kMembers = {
    Property<&CKivHttpSession::Item, &CKivHttpSession::SetItem>(L"Item").WithId(DISPID_VALUE),
    Property<&CKivHttpSession::Contents>(L"Contents"),
    Property<&CKivHttpSession::NewEnum>(L"_NewEnum").WithId(DISPID_NEWENUM),
    Property<&CKivHttpSession::StaticObjects>(L"StaticObjects"),
    Property<&CKivHttpSession::SessionID>(L"SessionID"),
    Property<&CKivHttpSession::SessionKey>(L"SessionKey"),
    Property<&CKivHttpSession::LastAccessTime>(L"LastAccessTime"),
    Property<&CKivHttpSession::Timeout, &CKivHttpSession::SetTimeout>(L"Timeout"),
    Method<&CKivHttpSession::Abandon>(L"Abandon"),
    Method<&CKivHttpSession::Reset>(L"Reset"),
};

CKivHttpSession::PageUse::PageUse(ComPtr<CKivHttpSession> session)
    : session_(std::move(session)), abandoned_engines_(ScriptEngine::AbandonedOnThisThread()) {
    ++session_->running_pages_;
}

CKivHttpSession::PageUse::~PageUse() {
    if (ScriptEngine::AbandonedOnThisThread() != abandoned_engines_) session_->has_lost_references_ = true;
    --session_->running_pages_;
}

Date CKivHttpSession::LastAccessTime() const {
    const FILETIME universal = SecondsToFileTime(last_access_.Get());
    FILETIME local;
    ThrowIfFailed(StatusOf(FileTimeToLocalFileTime(&universal, &local)));
    return FileTimeToDate(local);
}

void CKivHttpSession::Abandon() {
    if (const ComPtr<CKivHttpHost> host = Host()) host->AbandonSession(*this);
}

void CKivHttpSession::Reset() {
    if (const ComPtr<CKivHttpHost> host = Host()) host->ResetSession(*this);
}

void CKivHttpSession::SetHost(CKivHttpHost* host) {
    ScopedLock lock(host_lock_);
    host_ = host;
}

// A dying host refuses the reference, and can't finish dying while the lock is held.
ComPtr<CKivHttpHost> CKivHttpSession::Host() const {
    ScopedLock lock(host_lock_);
    return host_ && host_->AddRef() != 0 ? ComPtr<CKivHttpHost>::Adopt(host_) : nullptr;
}

}  // namespace tavrix
