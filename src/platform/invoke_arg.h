// Between the variants of a call and the parameters of a C++ member, for both families of script objects.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/dispatch_call.h"
#include "platform/text.h"
#include "platform/variant.h"

namespace tavrix {

// One argument brought to its parameter's type: the caller's own value where that will do, else a converted copy.
class InvokeArg {
public:
    HRESULT Convert(VARTYPE type, const VARIANT& value);
    // A missing argument is DISP_E_PARAMNOTOPTIONAL.
    HRESULT ConvertRequired(VARTYPE type, const VARIANT& argument);
    // A missing argument is replaced by `fallback`, which must outlive this object.
    HRESULT ConvertOptional(VARTYPE type, const VARIANT& argument, const VARIANT& fallback);
    // Required, and an object that arrives as a variant is replaced by its default value.
    HRESULT ConvertValue(VARTYPE type, const VARIANT& argument);

    // A string in it is never null.
    const VARIANT& GetValue() const { return *value_; }

private:
    Variant temporary_;
    const VARIANT* value_ = &temporary_;
};

using InvokeArgs = std::array<InvokeArg, kMaxParameters>;

// For each C++ type that a member may take: its variant type, and how to take it from a variant of that type.
template <typename T>
struct AutomationType;

#define TAVRIX_AUTOMATION_TYPE(Type, variant_type, expression)                  \
    template <>                                                                 \
    struct AutomationType<Type> {                                               \
        static constexpr VARTYPE kType = variant_type;                          \
        static decltype(auto) From(const VARIANT& value) { return expression; } \
    }

TAVRIX_AUTOMATION_TYPE(bool, VT_BOOL, value.boolVal != VARIANT_FALSE);
TAVRIX_AUTOMATION_TYPE(VariantBool, VT_BOOL, ToVariantBool(value.boolVal));
TAVRIX_AUTOMATION_TYPE(BYTE, VT_UI1, value.bVal);
TAVRIX_AUTOMATION_TYPE(short, VT_I2, value.iVal);
TAVRIX_AUTOMATION_TYPE(int, VT_I4, value.intVal);
TAVRIX_AUTOMATION_TYPE(LONG, VT_I4, value.lVal);
TAVRIX_AUTOMATION_TYPE(float, VT_R4, value.fltVal);
TAVRIX_AUTOMATION_TYPE(double, VT_R8, value.dblVal);
TAVRIX_AUTOMATION_TYPE(Date, VT_DATE, Date{value.date});
TAVRIX_AUTOMATION_TYPE(BSTR, VT_BSTR, value.bstrVal);
TAVRIX_AUTOMATION_TYPE(std::wstring_view, VT_BSTR, ViewOf(value.bstrVal));
TAVRIX_AUTOMATION_TYPE(std::wstring, VT_BSTR, std::wstring(ViewOf(value.bstrVal)));
TAVRIX_AUTOMATION_TYPE(std::string, VT_BSTR, Narrow(ViewOf(value.bstrVal)));
TAVRIX_AUTOMATION_TYPE(IDispatch*, VT_DISPATCH, value.pdispVal);
TAVRIX_AUTOMATION_TYPE(IUnknown*, VT_UNKNOWN, value.punkVal);
TAVRIX_AUTOMATION_TYPE(VARIANT, VT_VARIANT, (value));

#undef TAVRIX_AUTOMATION_TYPE

template <typename Parameter>
using ParameterTraits = AutomationType<std::remove_cvref_t<Parameter>>;

}  // namespace tavrix
