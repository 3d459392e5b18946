// How a member of a script interface fails with a text.
#pragma once

#include <string_view>

#include "core/thread_context.h"
#include "platform/scope.h"

namespace tavrix {

// Records the text for the automation call in progress, if there is one, and answers DISP_E_EXCEPTION.
HRESULT RaiseScriptError(std::wstring_view text);

// Makes a caller's exception record the thread's pending one. A caller that brings none leaves an outer call's in
// place, so that the errors of nested calls reach whoever asked for them.
class [[nodiscard]] PendingErrorScope {
public:
    explicit PendingErrorScope(EXCEPINFO* exception);

private:
    ScopedValue<EXCEPINFO*> pending_;
};

}  // namespace tavrix
