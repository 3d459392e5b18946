#pragma once

#include "host/script/script_site.h"
#include "platform/lock.h"

namespace tavrix {

// The script that another thread may stop, such as one that Ctrl+C or the service manager's stop reaches. Any thread
// may call; a site is interrupted only while it is in a scope, and the scope ends before the site can go.
class ScriptInterrupter : NonCopyable {
public:
    // Until it ends, Interrupt reaches this site, and then the one before it again.
    class [[nodiscard]] Scope : NonCopyable {
    public:
        Scope(ScriptInterrupter& interrupter, CKivScriptSite* site)
            : interrupter_(interrupter), outer_(interrupter.Exchange(site)) {}
        ~Scope() { interrupter_.Exchange(outer_); }

    private:
        ScriptInterrupter& interrupter_;
        CKivScriptSite* const outer_;
    };

    // Stops what the script runs with an error; nothing when none is in a scope.
    void Interrupt() {
        ScopedLock lock(lock_);
        if (site_) site_->Interrupt();
    }

private:
    CKivScriptSite* Exchange(CKivScriptSite* site) {
        ScopedLock lock(lock_);
        return std::exchange(site_, site);
    }

    CriticalSection lock_;
    CKivScriptSite* site_ = nullptr;
};

}  // namespace tavrix
