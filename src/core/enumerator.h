#pragma once

#include <functional>
#include <optional>

#include "platform/com_ptr.h"
#include "platform/variant.h"

namespace tavrix {

// The item at a 0-based position, or nothing past the end. It keeps its collection alive and takes its lock.
using ItemAtPosition = std::function<std::optional<Variant>(size_t position)>;

// The IEnumVARIANT behind every `For Each`. It follows the live collection by position.
ComPtr<IUnknown> MakeEnumerator(ItemAtPosition item_at);

// The same over a member of the collection: MakeEnumerator(this, &CKivExample::KeyAt).
template <typename Collection, typename Member>
ComPtr<IUnknown> MakeEnumerator(Collection* collection, Member item_at) {
    return MakeEnumerator([owner = ComPtr(collection), item_at](size_t position) -> std::optional<Variant> {
        return std::invoke(item_at, *owner, position);
    });
}

}  // namespace tavrix
