#include "platform/safe_array.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace tavrix {

SAFEARRAY* ArrayOf(const VARIANT& value) {
    const VARIANT& target = Dereference(value);
    if (!(target.vt & VT_ARRAY)) return nullptr;
    if (!(target.vt & VT_BYREF)) return target.parray;
    return target.pparray ? *target.pparray : nullptr;
}

uint64_t ElementCount(std::span<const SAFEARRAYBOUND> bounds) {
    uint64_t count = bounds.empty() ? 0 : 1;
    for (const SAFEARRAYBOUND& bound : bounds) {
        if (__builtin_mul_overflow(count, bound.cElements, &count)) count = UINT64_MAX;
    }
    return count;
}

Variant MakeArray(VARTYPE element_type, std::span<const SAFEARRAYBOUND> bounds) {
    // The platform multiplies the sizes in 32 bits and doesn't look whether they fit.
    const size_t widest_element = element_type == VT_UI1 ? 1 : sizeof(VARIANT);
    if (ElementCount(bounds) > UINT32_MAX / widest_element) throw std::bad_alloc();

    Variant array;
    array.parray = SafeArrayCreate(element_type, bounds.size(), const_cast<SAFEARRAYBOUND*>(bounds.data()));
    if (!array.parray) throw std::bad_alloc();
    array.vt = VT_ARRAY | element_type;
    return array;
}

Variant MakeArray(VARTYPE element_type, size_t count) {
    if (!std::in_range<ULONG>(count)) throw std::bad_alloc();
    const SAFEARRAYBOUND bound{.cElements = static_cast<ULONG>(count), .lLbound = 0};
    return MakeArray(element_type, std::span(&bound, 1));
}

Variant MakeByteArray(ByteSpan bytes) {
    Variant array = MakeArray(VT_UI1, bytes.size());
    std::ranges::copy(bytes, ElementsOf<uint8_t>(*array.parray).begin());
    return array;
}

}  // namespace tavrix
