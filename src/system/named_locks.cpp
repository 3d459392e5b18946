#include "system/named_locks.h"

#include <optional>

#include "platform/processor_gate.h"
#include "platform/text.h"

namespace tavrix {

bool NamedLocks::Record::TryTake() {
    if (owner != 0 && owner != GetCurrentThreadId()) return false;
    owner = GetCurrentThreadId();
    ++recursion;
    return true;
}

// Waits without a place among the processors, and takes one again after letting go of the table.
void NamedLocks::Lock(std::string_view name) {
    std::optional<ProcessorGate::Waiting> waiting;
    ScopedLock lock(lock_);
    Record& record = table_[LowerCase(name)];
    if (record.TryTake()) return;
    waiting.emplace();
    ++record.waiters;
    record.freed.Wait(lock_, [&] { return record.TryTake(); });
    --record.waiters;
}

bool NamedLocks::TryLock(std::string_view name) {
    ScopedLock lock(lock_);
    return table_[LowerCase(name)].TryTake();
}

void NamedLocks::Unlock(std::string_view name) {
    ScopedLock lock(lock_);
    const auto entry = table_.find(LowerCase(name));
    if (entry == table_.end() || entry->second.owner != GetCurrentThreadId()) return;
    if (--entry->second.recursion == 0) Free(entry);
}

void NamedLocks::ReleaseAll() {
    ScopedLock lock(lock_);
    for (auto next = table_.begin(); next != table_.end();) {
        const auto entry = next++;
        if (entry->second.owner == GetCurrentThreadId()) Free(entry);
    }
}

void NamedLocks::Free(Table::iterator entry) {
    Record& record = entry->second;
    record.owner = 0;
    record.recursion = 0;
    if (record.waiters > 0) {
        record.freed.NotifyOne();
    } else {
        table_.erase(entry);
    }
}

}  // namespace tavrix
