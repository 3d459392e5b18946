#pragma once

#include <string>

#include "core/safe_object.h"
#include "host/script/script_failure.h"

namespace tavrix {

// What GetLastError answers: a copy of a failure, under the names that server pages know.
class CKivScriptError : public CKivSafeObject {
public:
    explicit CKivScriptError(const ScriptFailure& failure);

private:
    static const DispatchMap kMembers;
    const DispatchMap& members() const override { return kMembers; }

    std::string asp_code_;
    LONG number_;
    std::string source_;
    std::string category_;
    std::string file_;
    LONG line_;
    LONG column_ = -1;
    std::string description_;
    std::string asp_description_;
};

}  // namespace tavrix
