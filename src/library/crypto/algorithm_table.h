// What the hash and cipher objects share: each selects a row from a static table whose rows have a `name`.
#pragma once

#include <algorithm>
#include <string_view>

#include "core/enumerator.h"
#include "core/script_error.h"
#include "platform/ascii.h"

namespace tavrix {

// Without regard to case; null for an unknown name.
template <typename Row, size_t kCount>
const Row* FindAlgorithm(const Row (&table)[kCount], std::wstring_view name) {
    const Row* found = std::ranges::find_if(table, [name](const Row& row) { return EqualsNoCase(row.name, name); });
    return found == std::end(table) ? nullptr : found;
}

template <typename Row, size_t kCount>
HRESULT EnumerateAlgorithms(const Row (&table)[kCount], IUnknown** enumerator) {
    const auto name_at = [&table](size_t position) {
        return position < kCount ? std::optional(Variant(table[position].name)) : std::nullopt;
    };
    return MakeEnumerator(name_at).CopyTo(enumerator);
}

// Fails with the text for the script unless an algorithm is selected.
inline HRESULT RequireAlgorithm(const void* selected) {
    return selected ? S_OK : RaiseScriptError(L"Algorithm not initialized.");
}

}  // namespace tavrix
