#include "host/script/script_settings.h"

#include "platform/ascii.h"

namespace tavrix {

void ScriptSettings::SetDebug(std::string_view value) {
    enable_debug = false;
    TurnDebugOn(value);
}

void ScriptSettings::TurnDebugOn(std::string_view value) {
    if (EqualsNoCase(value, "on") || EqualsNoCase(value, "true")) enable_debug = true;
    if (EqualsNoCase(value, "step")) step_debug = true;
}

void ScriptSettings::SetTransaction(std::string_view value) {
    constexpr std::pair<std::string_view, TransactionMode> kModes[] = {
        {"Not_Supported", TransactionMode::kNone},
        {"Supported", TransactionMode::kSupported},
        {"Required", TransactionMode::kRequired},
        {"Requires_New", TransactionMode::kRequiresNew},
    };
    for (const auto& [name, mode] : kModes) {
        if (EqualsNoCase(value, name)) transaction = mode;
    }
}

}  // namespace tavrix
