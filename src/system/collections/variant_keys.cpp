/*
 * Defines one total order over variants of mixed types, for use in sorting and key lookup. The
 * kind of each value is compared first, and only values of the same kind go on to a comparison
 * suited to it. Each such comparison yields a weak ordering, so that values a plain comparison
 * leaves unordered, such as NaN, still have a place.
 */
#include "system/collections/variant_keys.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/ascii.h"
#include "platform/variant.h"

namespace tavrix {
namespace {

// The order of the enumerators is the sort order of the kinds, so moving one changes how mixed
// values sort.
enum class KeyClass { kOther, kExactDecimal, kReal, kDate, kString, kBoolean, kObject, kInteger };

KeyClass VariantKeyClass(VARTYPE type) {
    switch (type) {
        case VT_CY:
        case VT_DECIMAL:
            return KeyClass::kExactDecimal;
        case VT_R4:
        case VT_R8:
            return KeyClass::kReal;
        case VT_DATE:
            return KeyClass::kDate;
        case VT_BSTR:
            return KeyClass::kString;
        case VT_BOOL:
            return KeyClass::kBoolean;
        case VT_DISPATCH:
        case VT_UNKNOWN:
            return KeyClass::kObject;
        case VT_I1:
        case VT_UI1:
        case VT_I2:
        case VT_UI2:
        case VT_I4:
        case VT_UI4:
        case VT_I8:
        case VT_UI8:
        case VT_INT:
        case VT_UINT:
            return KeyClass::kInteger;
        // Empty, null, array and by-reference values all land here and compare equal, so as keys
        // they are one and the same.
        default:
            return KeyClass::kOther;
    }
}

// Every digit of the number at a fixed place, each with the number's sign, so that two compare as the numbers do. The
// platform's own comparison rounds, and fails for numbers far apart.
std::array<int8_t, 57> SignedDigits(const VARIANT& key) {
    constexpr size_t kMaxScale = 28;
    DECIMAL number = key.decVal;
    if (key.vt == VT_CY) VarDecFromCy(key.cyVal, &number);

    std::array<uint32_t, 3> words = {number.Hi32, number.Mid32, number.Lo32};
    std::array<int8_t, 57> digits{};
    // The 57 places are 29 for a 96-bit integer and 28 for decimals. 1.5 is 15 at scale 1 and
    // skips 27 places from the right; 1.50 is 150 at scale 2 and skips 26, so the 5 falls on the
    // same place and the two are equal.
    const size_t unused_places = kMaxScale - std::min<size_t>(number.scale, kMaxScale);
    for (auto digit = digits.rbegin() + unused_places; digit != digits.rend(); ++digit) {
        uint64_t remainder = 0;
        for (uint32_t& word : words) {
            // Long division by 10, highest word first. The remainder carried over is below 10, so
            // each quotient fits in 32 bits.
            remainder = remainder << 32 | word;
            word = static_cast<uint32_t>(remainder / 10);
            remainder %= 10;
        }
        *digit = static_cast<int8_t>(number.sign & DECIMAL_NEG ? -remainder : remainder);
    }
    return digits;
}

// Every NaN is the same key, after all numbers.
std::weak_ordering CompareReals(const VARIANT& a, const VARIANT& b) {
    const double left = a.vt == VT_R4 ? a.fltVal : a.dblVal;
    const double right = b.vt == VT_R4 ? b.fltVal : b.dblVal;
    if (std::isnan(left) || std::isnan(right)) return std::isnan(left) <=> std::isnan(right);
    // For 1 and 2 this is false <=> true, which is less. Comparing the doubles directly would give
    // a partial ordering, which does not convert to the return type.
    return (left > right) <=> (left < right);
}

uintptr_t IdentityOf(const VARIANT& key) {
    // COM promises the same IUnknown pointer for one object whichever interface is asked, so two
    // different interface pointers to it match.
    return reinterpret_cast<uintptr_t>(TryQuery<IUnknown>(key.punkVal).get());
}

int64_t IntegerOf(const VARIANT& key) {
    return key.vt == VT_I8 || key.vt == VT_UI8 ? key.llVal : VariantToInt(key, 0);
}

}  // namespace

std::weak_ordering CompareVariantKeys(const VARIANT& a, const VARIANT& b) {
    const KeyClass key_class = VariantKeyClass(a.vt);
    // A VT_I4 1 and a VT_R8 1.0 are therefore different keys, while a VT_I2 1 and a VT_I4 1 go on
    // to be compared as numbers.
    if (const auto order = key_class <=> VariantKeyClass(b.vt); order != 0) return order;

    switch (key_class) {
        case KeyClass::kExactDecimal:
            return SignedDigits(a) <=> SignedDigits(b);
        case KeyClass::kReal:
        case KeyClass::kDate:
            return CompareReals(a, b);
        case KeyClass::kString:
            return CompareNoCaseW(ViewOf(a.bstrVal), ViewOf(b.bstrVal)) <=> 0;
        case KeyClass::kBoolean:
            return a.boolVal <=> b.boolVal;
        case KeyClass::kObject:
            return IdentityOf(a) <=> IdentityOf(b);
        case KeyClass::kInteger:
            return IntegerOf(a) <=> IntegerOf(b);
        case KeyClass::kOther:
            break;
    }
    return std::weak_ordering::equivalent;
}

}  // namespace tavrix
