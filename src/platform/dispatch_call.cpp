#include "platform/dispatch_call.h"

#include <algorithm>
#include <array>

#include "platform/status.h"

namespace tavrix {

HRESULT DispatchCall::PassToDefaultMember(const VARIANT& object, size_t consumed) const {
    if (object.vt != VT_DISPATCH) return DISP_E_BADPARAMCOUNT;
    if (!object.pdispVal) return E_POINTER;

    DISPPARAMS rest = arguments;
    rest.cArgs -= consumed;
    // A script that writes `a.b(1)` can't know whether the default member is a method or a property.
    const WORD rest_flags = is_put() ? flags : kDispatchRead;
    return object.pdispVal->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, rest_flags, &rest, result, exception,
                                   nullptr);
}

HRESULT GetDefaultValue(IDispatch* object, Variant* value) {
    if (!object) return E_POINTER;
    DISPPARAMS none{};
    return object->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, value->Put(),
                          nullptr, nullptr);
}

HRESULT ReadObjectValue(IUnknown* object, Variant* value) {
    if (!object) return DISP_E_UNKNOWNINTERFACE;
    ComPtr<IDispatch> dispatch;
    RETURN_IF_FAILED(Query(object, &dispatch));
    return GetDefaultValue(dispatch.get(), value);
}

HRESULT InvokeByName(IDispatch* object, const wchar_t* name, std::span<const Variant> arguments, Variant* result,
                     EXCEPINFO* exception) {
    const DISPID id = FindMemberId(object, name);
    return id == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : InvokeById(object, id, arguments, result, exception);
}

HRESULT InvokeById(IDispatch* object, DISPID id, std::span<const Variant> arguments, Variant* result,
                   EXCEPINFO* exception) {
    std::array<VARIANT, kMaxParameters> reversed;
    if (arguments.size() > reversed.size()) return DISP_E_BADPARAMCOUNT;
    std::ranges::reverse_copy(arguments, reversed.begin());
    DISPPARAMS block{reversed.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
    return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, result ? kDispatchRead : DISPATCH_METHOD, &block,
                          result ? result->Put() : nullptr, exception, nullptr);
}

DISPID FindMemberId(IDispatch* object, const wchar_t* name) {
    auto* text = const_cast<wchar_t*>(name);
    DISPID id = DISPID_UNKNOWN;
    return object && SUCCEEDED(object->GetIDsOfNames(IID_NULL, &text, 1, LOCALE_SYSTEM_DEFAULT, &id)) ? id
                                                                                                      : DISPID_UNKNOWN;
}

}  // namespace tavrix
