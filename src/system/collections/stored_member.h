// Members that are a collection's own values, reached by name: a dictionary's entries and a struct's fields.
#pragma once

#include <functional>
#include <optional>

#include "platform/dispatch_call.h"

namespace tavrix {

// Such a member's id is this plus the value's position.
inline constexpr DISPID kFirstStoredMemberId = 0x65000000;
inline constexpr size_t kMaxStoredMembers = 0x01000000;

constexpr std::optional<size_t> StoredMemberPosition(DISPID id) {
    const size_t position = static_cast<ULONG>(id) - static_cast<ULONG>(kFirstStoredMemberId);
    return position < kMaxStoredMembers ? std::optional(position) : std::nullopt;
}

// Carries out a get, a put, or a call with arguments, which goes to the default member of the object that is stored.
// Other objects are called only between `read` and `write`, so those two can take the collection's lock.
HRESULT InvokeStoredMember(const DispatchCall& call, const std::function<HRESULT(VARIANT*)>& read,
                           const std::function<HRESULT(const VARIANT&)>& write);

}  // namespace tavrix
