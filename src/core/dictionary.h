#pragma once

#include <optional>
#include <vector>

#include "core/no_case_map.h"
#include "core/safe_object.h"
#include "platform/lock.h"

namespace tavrix {

// The named values behind every Contents of a server or host, shared by any threads. A number reads by position, from
// 0, but writes under the name that it spells.
class CKivDictionary : public CKivSafeObject {
public:
    using NamedValue = std::pair<std::wstring, Variant>;

    // From then on scripts can change nothing; the owner still can, with the three functions below.
    void SetReadOnly() { read_only_ = true; }

    void SetAt(std::wstring_view name, Variant value);
    void RemoveAt(std::wstring_view name);
    void Clear();

    std::optional<Variant> Lookup(std::wstring_view name) const;
    // The value of the first name that `next` gives which is there, found under one hold of the lock. `next` answers
    // the name to try, or nothing when there is none left; it must not use the dictionary.
    template <typename NextName>
    std::optional<Variant> LookupFirst(NextName next) const {
        ScopedLock lock(lock_);
        while (const std::optional<std::wstring_view> name = next()) {
            if (const auto* entry = entries_.Find(*name)) return entry->second;
        }
        return std::nullopt;
    }
    std::optional<NamedValue> GetAt(size_t position) const;
    std::vector<NamedValue> Snapshot() const;
    // Grows with every change, so that what was made of the values can be known to be out of date.
    uint64_t changes() const { return changes_; }

    Variant Item(const VARIANT& key) const;
    void SetItem(const VARIANT& key, const VARIANT& value);
    // Without a name, false.
    bool Exists(const VARIANT& name) const;
    ComPtr<IUnknown> NewEnum();
    LONG Count() const;
    // Without a name, nothing.
    void Remove(const VARIANT& name);
    void RemoveAll();
    std::wstring Key(LONG position) const;

private:
    static const DispatchMap kMembers;
    const DispatchMap& members() const override { return kMembers; }

    std::optional<Variant> KeyAt(size_t position) const;

    mutable CriticalSection lock_;
    NoCaseMap<> entries_;
    std::atomic<uint64_t> changes_ = 0;
    std::atomic<bool> read_only_ = false;
};

}  // namespace tavrix
