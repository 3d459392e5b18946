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

    // Both throw when the component can't be loaded.
    virtual ComPtr<IDispatch> LoadComponent(const std::string& path, bool on_main_thread) = 0;
    virtual void RegisterComponent(const std::string& path) = 0;

    // Runs a library's main script with the named items of the script that mounts it. Throws when it fails.
    virtual void RunLibraryScript(const std::string& path) = 0;

    // The process's one Encoding object and its one SysInfo object.
    virtual ComPtr<IDispatch> Encoding() = 0;
    virtual ComPtr<IDispatch> SysInfo() = 0;

    // Gives SysInfo an item that outlasts its Update.
    virtual void PinSysInfoItem(std::wstring_view name, std::wstring_view value) = 0;

    // At shut-down, when no script runs any more.
    virtual void ClearCaches() {}

protected:
    ~SystemServices() = default;
};

}  // namespace tavrix
