/*
 * Carries out a script's access to one stored value. A call with arguments first reads the value
 * and then goes on to its default member, even for a put: d.x(1) = 2 changes the object in x, not
 * x itself.
 */
#include "system/collections/stored_member.h"

#include "platform/status.h"

namespace tavrix {

HRESULT InvokeStoredMember(const DispatchCall& call, const std::function<HRESULT(VARIANT*)>& read,
                           const std::function<HRESULT(const VARIANT&)>& write) {
    Variant value;
    const bool has_arguments = call.positional_count() > 0;
    if (!call.is_put() || has_arguments) {
        RETURN_IF_FAILED(read(&value));
        return has_arguments ? call.PassToDefaultMember(value, 0) : value.MoveTo(call.result);
    }

    if (!call.has_value()) return DISP_E_PARAMNOTOPTIONAL;
    if ((call.flags & DISPATCH_PROPERTYPUTREF) || call.value().vt != VT_DISPATCH) return write(call.value());
    if (!call.value().pdispVal) return DISP_E_UNKNOWNINTERFACE;
    // Assignment without Set stores the object's default value; with Set, the object itself was
    // written above.
    RETURN_IF_FAILED(GetDefaultValue(call.value().pdispVal, &value));
    return write(value);
}

}  // namespace tavrix
