#pragma once

#include <concepts>
#include <string>
#include <string_view>

#include "platform/bstr.h"
#include "platform/com_ptr.h"
#include "platform/win32.h"

namespace tavrix {

// VARIANT_BOOL is a short and DATE a double, so a signature that used them would not say what it takes. These two have
// the same layout and types of their own.
enum VariantBool : VARIANT_BOOL { kVariantFalse = VARIANT_FALSE, kVariantTrue = VARIANT_TRUE };

struct Date {
    DATE days = 0;
};

constexpr VariantBool ToVariantBool(bool value) {
    return value ? kVariantTrue : kVariantFalse;
}

// Whether an argument was left out.
inline bool IsMissing(const VARIANT& value) {
    return value.vt == VT_ERROR;
}

inline bool IsObject(const VARIANT& value) {
    return value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN;
}

// The value at the end of a chain of by-reference variants.
const VARIANT& Dereference(const VARIANT& value);

// Owns a VARIANT. A copy resolves references and keeps a null string null; one that can't be made is VT_ERROR with the
// status.
class Variant : public VARIANT {
public:
    Variant() : VARIANT{} {}
    explicit Variant(const VARIANT& value);
    template <std::same_as<bool> Bool>
    explicit Variant(Bool value) : Variant(ToVariantBool(value)) {}
    explicit Variant(VariantBool value);
    explicit Variant(short value);
    explicit Variant(int value) : Variant(static_cast<LONG>(value)) {}
    explicit Variant(LONG value);
    explicit Variant(double value);
    explicit Variant(Date value);
    explicit Variant(Bstr text);
    explicit Variant(std::wstring_view text) : Variant(Bstr(text)) {}
    explicit Variant(std::string_view text) : Variant(MultiByteToBstr(text)) {}
    explicit Variant(IDispatch* object);
    explicit Variant(IUnknown* object);
    // One of the system's script objects by its dispatch face, or any interface; null is Nothing.
    template <typename T>
    explicit Variant(const ComPtr<T>& object) : Variant(FaceOf(object.get())) {}

    Variant(const Variant& other) : Variant(static_cast<const VARIANT&>(other)) {}
    Variant(Variant&& other) noexcept : VARIANT(other.Detach()) {}
    // The old value dies only after the new one is in place: releasing an object can run a script.
    Variant& operator=(Variant other) noexcept {
        std::swap<VARIANT>(*this, other);
        return *this;
    }
    ~Variant() {
        if (vt != VT_EMPTY) VariantClear(this);
    }

    // What an argument that was left out arrives as.
    static Variant Missing();
    static Variant Null();

    // Like the copy constructor, but a failure is answered and leaves the value as it was.
    HRESULT CopyFrom(const VARIANT& value);

    // Becomes `value` converted by the platform, with booleans as "True" and "False".
    HRESULT ConvertFrom(const VARIANT& value, VARTYPE type);

    // For a function that answers a value through a pointer.
    VARIANT* Put() {
        *this = Variant();
        return this;
    }

    [[nodiscard]] VARIANT Detach() { return std::exchange<VARIANT>(*this, VARIANT{}); }

    // Hands the value to a member's out-parameter, whose old content is not looked at. A null one drops it.
    HRESULT MoveTo(VARIANT* out) {
        if (out) *out = Detach();
        return S_OK;
    }

private:
    template <typename T>
    static auto* FaceOf(T* object) {
        if constexpr (requires { object->dispatch(); }) {
            return object ? object->dispatch() : nullptr;
        } else {
            return object;
        }
    }
};

// Empty gives empty text and a missing argument E_INVALIDARG; anything else that is no string is converted by the
// platform, with booleans as words.
HRESULT VariantToString(const VARIANT& value, std::wstring* text);

// The same without a rule for missing arguments: they fail as the platform's conversion does.
HRESULT VariantToWideString(const VARIANT& value, std::wstring* text);

// For members that throw: a missing argument gives empty text, and what can't become text is TYPE_E_TYPEMISMATCH.
std::wstring VariantToText(const VARIANT& value);
std::string VariantToAnsiString(const VARIANT& value);

// `fallback` for a missing argument and for what can't become a number.
LONG VariantToInt(const VARIANT& value, LONG fallback);

// For members that throw: `fallback` for a missing argument; what can't become a boolean is TYPE_E_TYPEMISMATCH.
bool VariantToBool(const VARIANT& value, bool fallback);

}  // namespace tavrix
