#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/com_ptr.h"

namespace tavrix {

// What the System object needs of the layers above it. The implementation lives as long as the process, and any thread
// may call it.
class SystemServices {
public:
    // Puts the application object and every creatable class into the class registry.
    virtual void RegisterClasses() = 0;

    // The file of the script that the calling thread runs, if it runs one.
    virtual std::optional<std::string> CurrentScriptFile() = 0;

    virtual std::vector<ComPtr<IDispatch>> RunningScriptTraces() = 0;

protected:
    ~SystemServices() = default;
};

}  // namespace tavrix
