#pragma once

#include <compare>

#include "platform/win32.h"

namespace tavrix {

// The order of a dictionary's keys and of a sorted list. Values of different kinds are never equal; the kinds are, from
// the first: everything else (all equal), exact decimals, reals, dates, strings (in any case), booleans, objects (by
// identity) and integers.
std::weak_ordering CompareVariantKeys(const VARIANT& a, const VARIANT& b);

struct VariantKeyLess {
    using is_transparent = void;
    bool operator()(const VARIANT& a, const VARIANT& b) const { return CompareVariantKeys(a, b) < 0; }
};

}  // namespace tavrix
