#include "platform/invoke_arg.h"

#include "platform/status.h"

namespace tavrix {

HRESULT InvokeArg::Convert(VARTYPE type, const VARIANT& value) {
    value_ = &Dereference(value);
    if (type != VT_VARIANT && type != value_->vt) {
        RETURN_IF_FAILED(temporary_.ConvertFrom(*value_, type));
        value_ = &temporary_;
    }
    if (value_->vt == VT_BSTR && !value_->bstrVal) {
        static const Variant empty_string(L"");
        value_ = &empty_string;
    }
    return S_OK;
}

HRESULT InvokeArg::ConvertRequired(VARTYPE type, const VARIANT& argument) {
    return IsMissing(Dereference(argument)) ? DISP_E_PARAMNOTOPTIONAL : Convert(type, argument);
}

HRESULT InvokeArg::ConvertOptional(VARTYPE type, const VARIANT& argument, const VARIANT& fallback) {
    return Convert(type, IsMissing(Dereference(argument)) ? fallback : argument);
}

HRESULT InvokeArg::ConvertValue(VARTYPE type, const VARIANT& argument) {
    RETURN_IF_FAILED(ConvertRequired(type, argument));
    if (type != VT_VARIANT || value_->vt != VT_DISPATCH) return S_OK;
    RETURN_IF_FAILED(GetDefaultValue(value_->pdispVal, &temporary_));
    return ConvertRequired(type, temporary_);
}

}  // namespace tavrix
