#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/lock.h"

namespace tavrix {

// Locks that scripts name, in any case. One belongs to the thread that took it, which may take it again and must
// release it as often. Waiting for one name holds up no other.
class NamedLocks {
public:
    void Lock(std::string_view name);
    bool TryLock(std::string_view name);
    // A lock that the calling thread doesn't hold is ignored.
    void Unlock(std::string_view name);
    // Frees everything that the calling thread holds, however often it took it.
    void ReleaseAll();

private:
    struct Record {
        DWORD owner = 0;
        unsigned recursion = 0;
        unsigned waiters = 0;
        ConditionVariable freed;

        bool TryTake();
    };
    using Table = std::map<std::string, Record>;

    void Free(Table::iterator entry);

    CriticalSection lock_;
    Table table_;  // A name is here only while a thread holds it or waits for it.
};

}  // namespace tavrix
