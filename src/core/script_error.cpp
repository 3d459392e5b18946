#include "core/script_error.h"

#include "platform/exception_info.h"
#include "platform/status.h"

namespace tavrix {

HRESULT RaiseScriptError(std::wstring_view text) {
    if (EXCEPINFO* pending = CurrentThread().pending_error) {
        ClearExceptionTexts(*pending);
        pending->wCode = kScriptErrorCode;
        pending->scode = S_OK;
        SetExceptionText(pending->bstrDescription, text);
    }
    return DISP_E_EXCEPTION;
}

PendingErrorScope::PendingErrorScope(EXCEPINFO* exception)
    : pending_(CurrentThread().pending_error, exception ? exception : CurrentThread().pending_error) {
    // A call that is passed on with the same record must not lose what that holds.
    if (exception && exception != pending_.previous()) *exception = {};
}

}  // namespace tavrix
