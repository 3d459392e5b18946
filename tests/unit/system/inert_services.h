#pragma once

#include "system/system_services.h"

namespace tavrix {

// Services for a System object in a test: nothing to register, load or run, and no script running.
class InertServices : public SystemServices {
public:
    void RegisterClasses() override {}
    std::optional<std::string> CurrentScriptFile() override { return std::nullopt; }
    std::vector<ComPtr<IDispatch>> RunningScriptTraces() override { return {}; }
    ComPtr<IDispatch> LoadComponent(const std::string&, bool) override { return nullptr; }
    void RegisterComponent(const std::string&) override {}
    void RunLibraryScript(const std::string&) override {}
    ComPtr<IDispatch> Encoding() override { return nullptr; }
    ComPtr<IDispatch> SysInfo() override { return nullptr; }
    void PinSysInfoItem(std::wstring_view, std::wstring_view) override {}
};

}  // namespace tavrix
