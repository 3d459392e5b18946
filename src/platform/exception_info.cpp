#include "platform/exception_info.h"

#include <utility>

#include "platform/bstr.h"

namespace tavrix {

void ClearExceptionTexts(EXCEPINFO& exception) {
    for (BSTR* field : {&exception.bstrSource, &exception.bstrDescription, &exception.bstrHelpFile}) {
        SysFreeString(std::exchange(*field, nullptr));
    }
}

void SetExceptionText(BSTR& field, std::wstring_view text) {
    SysFreeString(std::exchange(field, nullptr));
    ReturnString(text, &field);
}

}  // namespace tavrix
