// Making and taking apart IDispatch calls.
#pragma once

#include <span>

#include "platform/variant.h"

namespace tavrix {

inline constexpr WORD kDispatchRead = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
inline constexpr WORD kDispatchWrite = DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF;

// No member of the system has more parameters than this.
inline constexpr size_t kMaxParameters = 12;

// One call as a callee receives it. It owns nothing.
struct DispatchCall {
    WORD flags;
    const DISPPARAMS& arguments;
    VARIANT* result;       // May be null.
    EXCEPINFO* exception;  // May be null.

    bool is_put() const { return (flags & kDispatchWrite) != 0; }

    // A put's value is the first of the array, whether the caller named it or not. Other named arguments are ignored.
    bool has_value() const { return is_put() && arguments.cArgs > 0; }
    const VARIANT& value() const { return Dereference(arguments.rgvarg[0]); }

    size_t positional_count() const {
        return arguments.cArgs - std::min<UINT>(std::max<UINT>(arguments.cNamedArgs, is_put()), arguments.cArgs);
    }
    // In source order, with references to variants followed.
    const VARIANT& positional(size_t index) const { return Dereference(arguments.rgvarg[arguments.cArgs - 1 - index]); }

    // Makes the call on an object's default member, less the first `consumed` positional arguments. This is how
    // `Request.Form("a")` works when `Form` takes no argument. What is no object is DISP_E_BADPARAMCOUNT.
    HRESULT PassToDefaultMember(const VARIANT& object, size_t consumed) const;
};

// Reads an object's default member, without arguments.
HRESULT GetDefaultValue(IDispatch* object, Variant* value);

// The same for whatever object a script passed. Nothing is DISP_E_UNKNOWNINTERFACE.
HRESULT ReadObjectValue(IUnknown* object, Variant* value);

// Calls a method, or reads a property, by its name; the arguments are in source order. A name that the object doesn't
// know is DISP_E_UNKNOWNNAME.
HRESULT InvokeByName(IDispatch* object, const wchar_t* name, std::span<const Variant> arguments = {},
                     Variant* result = nullptr, EXCEPINFO* exception = nullptr);

// The same by member id.
HRESULT InvokeById(IDispatch* object, DISPID id, std::span<const Variant> arguments = {}, Variant* result = nullptr,
                   EXCEPINFO* exception = nullptr);

// The id of a member, or DISPID_UNKNOWN.
DISPID FindMemberId(IDispatch* object, const wchar_t* name);

}  // namespace tavrix
