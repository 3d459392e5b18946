#include "host/script/script_error_object.h"

namespace tavrix {

const DispatchMap CKivScriptError::kMembers = {
    Field<&CKivScriptError::asp_code_>(L"ASPCode"),
    Field<&CKivScriptError::number_>(L"Number"),
    Field<&CKivScriptError::source_>(L"Source"),
    Field<&CKivScriptError::category_>(L"Category"),
    Field<&CKivScriptError::file_>(L"File"),
    Field<&CKivScriptError::line_>(L"Line"),
    Field<&CKivScriptError::column_>(L"Column"),
    Field<&CKivScriptError::description_>(L"Description"),
    Field<&CKivScriptError::asp_description_>(L"ASPDescription"),
};

CKivScriptError::CKivScriptError(const ScriptFailure& failure)
    : number_(failure.number),
      category_(failure.source),
      file_(failure.file),
      line_(failure.line),
      description_(failure.description) {}

}  // namespace tavrix
