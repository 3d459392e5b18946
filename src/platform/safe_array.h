// Automation arrays. A Variant owns each from the moment it is made; running out of memory throws std::bad_alloc.
#pragma once

#include <functional>
#include <ranges>
#include <span>

#include "platform/bytes.h"
#include "platform/status.h"
#include "platform/variant.h"

namespace tavrix {

// The array that a value holds or refers to, or null.
SAFEARRAY* ArrayOf(const VARIANT& value);

// The number of elements over all dimensions, held at UINT64_MAX instead of overflowing; 0 without dimensions.
uint64_t ElementCount(std::span<const SAFEARRAYBOUND> bounds);

inline std::span<const SAFEARRAYBOUND> BoundsOf(const SAFEARRAY& array) {
    return {static_cast<const SAFEARRAYBOUND*>(array.rgsabound), array.cDims};
}

// All elements, in memory order. `T` must be the array's element type.
template <typename T>
std::span<T> ElementsOf(const SAFEARRAY& array) {
    return {static_cast<T*>(array.pvData), static_cast<size_t>(ElementCount(BoundsOf(array)))};
}

// A zero-filled array; the bounds are in the order they are declared.
Variant MakeArray(VARTYPE element_type, std::span<const SAFEARRAYBOUND> bounds);

// One dimension with lower bound 0.
Variant MakeArray(VARTYPE element_type, size_t count);

Variant MakeByteArray(ByteSpan bytes);

// An array of variants, one made from each item or from what `project` takes from it.
template <std::ranges::sized_range Items, typename Projection = std::identity>
Variant MakeVariantArray(const Items& items, Projection project = {}) {
    Variant array = MakeArray(VT_VARIANT, std::ranges::size(items));
    auto element = ElementsOf<VARIANT>(*array.parray).begin();
    for (const auto& item : items) *element++ = Variant(std::invoke(project, item)).Detach();
    return array;
}

// Answers copies of variants through a member's out-parameter. Unlike above, a copy that fails fails the whole.
template <std::ranges::sized_range Items, typename Projection = std::identity>
HRESULT ReturnCopies(const Items& items, VARIANT* out, Projection project = {}) {
    Variant array = MakeArray(VT_VARIANT, std::ranges::size(items));
    auto element = ElementsOf<VARIANT>(*array.parray).begin();
    for (const auto& item : items) {
        Variant copy;
        RETURN_IF_FAILED(copy.CopyFrom(std::invoke(project, item)));
        *element++ = copy.Detach();
    }
    return array.MoveTo(out);
}

}  // namespace tavrix
