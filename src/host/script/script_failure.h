#pragma once

#include <string>
#include <string_view>

#include "platform/win32.h"

namespace tavrix {

// Why a script could not be loaded or did not finish. Texts are in the thread's code page.
struct ScriptFailure {
    std::string source{};
    HRESULT number = 0;
    std::string file{};
    LONG line = 0;
    std::string description{};

    // True for a script that ended without one, as with Quit.
    bool empty() const { return number == 0 && source.empty() && file.empty() && description.empty(); }

    // As users see it, on several lines; the description follows `description_label`.
    std::string Report(std::string_view description_label = "") const;

    // On one line, for an error that another script receives.
    std::string Summary() const;
};

}  // namespace tavrix
