/*
 * Declares the calls that the system layer makes upwards, as overrides of an interface from that
 * layer. The class has no fields, so an object of it carries nothing from one call to the next.
 */
#pragma once

#include "system/system_services.h"

namespace tavrix {

// Joins the System object to the layers above it.
class ApplicationServices final : public SystemServices {
public:
    void RegisterClasses() override;
    std::optional<std::string> CurrentScriptFile() override;
    std::vector<ComPtr<IDispatch>> RunningScriptTraces() override;
    ComPtr<IDispatch> LoadComponent(const std::string& path, bool on_main_thread) override;
    void RegisterComponent(const std::string& path) override;
    void RunLibraryScript(const std::string& path) override;
    ComPtr<IDispatch> Encoding() override;
    ComPtr<IDispatch> SysInfo() override;
    void PinSysInfoItem(std::wstring_view name, std::wstring_view value) override;
    void ClearCaches() override;
};

}  // namespace tavrix
