// Free of Windows headers.
#pragma once

#include <string>
#include <string_view>

namespace tavrix {

enum class TransactionMode : long {
    kNone,
    kSupported,    // Joins the caller's transaction, if there is one.
    kRequired,     // Joins the caller's transaction, or starts one.
    kRequiresNew,  // Always starts one.
};

// How a script is to run, as its host and then its own directives say.
struct ScriptSettings {
    std::string language = "VBScript";
    bool enable_debug = false;
    bool step_debug = false;
    TransactionMode transaction = TransactionMode::kNone;

    // "on" and "true" enable debugging and anything else disables it; "step" stops at the first statement.
    void SetDebug(std::string_view value);
    // The same, except that only those three values change anything.
    void TurnDebugOn(std::string_view value);
    // A value that names no mode changes nothing.
    void SetTransaction(std::string_view value);
};

}  // namespace tavrix
