#include "core/interface_row.h"

#include "platform/status.h"

namespace tavrix {
namespace {

HRESULT ConvertArguments(const InterfaceRow& row, const DispatchCall& call, InvokeArgs& arguments) {
    static const Variant missing = Variant::Missing();
    const size_t required = row.required_count();
    for (size_t i = 0; i < row.positional_count(); ++i) {
        const VARIANT& argument = i < call.positional_count() ? call.positional(i) : missing;
        RETURN_IF_FAILED(i < required
                             ? arguments[i].ConvertRequired(row.parameters[i], argument)
                             : arguments[i].ConvertOptional(row.parameters[i], argument, row.defaults[i - required]));
    }
    if (!row.is_put()) return S_OK;

    if (!call.has_value()) return DISP_E_PARAMNOTOPTIONAL;
    InvokeArg& value = arguments[row.positional_count()];
    return row.kind == INVOKE_PROPERTYPUT ? value.ConvertValue(row.parameters.back(), call.value())
                                          : value.ConvertRequired(row.parameters.back(), call.value());
}

}  // namespace

HRESULT InterfaceRow::Invoke(void* face, const DispatchCall& dispatch_call) const {
    const bool has_surplus = dispatch_call.positional_count() > positional_count();
    const bool may_answer_object = result_type == VT_DISPATCH || result_type == VT_VARIANT;
    const bool put_through_get = dispatch_call.is_put() && !is_put();
    if (put_through_get && !(kind == INVOKE_PROPERTYGET && may_answer_object && (has_surplus || passes_puts))) {
        return DISP_E_MEMBERNOTFOUND;
    }
    if (has_surplus && !may_answer_object) return DISP_E_BADPARAMCOUNT;

    InvokeArgs arguments;
    RETURN_IF_FAILED(ConvertArguments(*this, dispatch_call, arguments));

    Variant result;
    if (result_type != VT_VOID && result_type != VT_VARIANT) result.vt = result_type;
    const HRESULT status = call(face, arguments, &result);
    RETURN_IF_FAILED(status);

    if (has_surplus || put_through_get) {
        return dispatch_call.PassToDefaultMember(result,
                                                 std::min(positional_count(), dispatch_call.positional_count()));
    }
    result.MoveTo(dispatch_call.result);
    return status;
}

}  // namespace tavrix
