#pragma once

#include <string_view>

#include "platform/scope.h"
#include "platform/win32.h"

namespace tavrix {

// Frees the three texts of an automation exception.
void ClearExceptionTexts(EXCEPINFO& exception);

// Replaces one of those texts. Out of memory leaves none.
void SetExceptionText(BSTR& field, std::wstring_view text);

// Owns the record that a callee fills in.
struct ExceptionInfo : EXCEPINFO, private NonCopyable {
    ExceptionInfo() : EXCEPINFO{} {}
    ~ExceptionInfo() { ClearExceptionTexts(*this); }
};

}  // namespace tavrix
