#pragma once

#include <functional>
#include <optional>
#include <type_traits>

#include "platform/com_ptr.h"
#include "platform/variant.h"

namespace tavrix {

// The item at a 0-based position, or nothing past the end. It keeps its collection alive and takes its lock.
using ItemAtPosition = std::function<std::optional<Variant>(size_t position)>;

// The number of items now. It keeps its collection alive and takes its lock.
using ItemCount = std::function<size_t()>;

// The IEnumVARIANT behind every `For Each`. It follows the live collection by position. Skip moves on without a
// count, and with one it stops at the end, where an item added later is found.
ComPtr<IUnknown> MakeEnumerator(ItemAtPosition item_at, ItemCount count = nullptr);

// The same over a member of the collection: MakeEnumerator(this, &CKivExample::KeyAt), with Skip stopping at the count
// that another member answers when one is given.
template <typename Collection, typename Member, typename CountMember = std::nullptr_t>
ComPtr<IUnknown> MakeEnumerator(Collection* collection, Member item_at, CountMember count = nullptr) {
    const ComPtr owner(collection);
    ItemAtPosition items = [owner, item_at](size_t position) -> std::optional<Variant> {
        return std::invoke(item_at, *owner, position);
    };
    if constexpr (std::is_null_pointer_v<CountMember>) {
        return MakeEnumerator(std::move(items));
    } else {
        return MakeEnumerator(std::move(items),
                              [owner, count] { return static_cast<size_t>(std::invoke(count, *owner)); });
    }
}

}  // namespace tavrix
