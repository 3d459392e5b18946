#pragma once

#include <string>

#include "core/object_base.h"
#include "platform/lock.h"

namespace tavrix {

struct IErrorTrace : IDispatch {
    static constexpr IID kIid = InterfaceId("IErrorTrace");
    static CKivTypeInfo type_info;

    STDMETHOD(get_Name)(BSTR* name) = 0;
    STDMETHOD(get_StartTime)(Date* time) = 0;
    STDMETHOD(Write)(BSTR text) = 0;
    STDMETHOD(ReadAll)(BSTR* log) = 0;
    STDMETHOD(Clear)() = 0;
};

// A script's own log, "Trace": its errors and whatever it writes, each line stamped with the time in UTC. It lives in
// memory, and any thread may use it.
class CKivErrorTrace : public Scriptable<IErrorTrace> {
public:
    CKivErrorTrace();

    void SetName(std::wstring name) { name_.Set(std::move(name)); }
    void WriteLine(std::wstring_view text);

    STDMETHODIMP get_Name(BSTR* name) override { return ReturnString(name_.Get(), name); }
    STDMETHODIMP get_StartTime(Date* time) override;
    STDMETHODIMP Write(BSTR text) override;
    STDMETHODIMP ReadAll(BSTR* log) override;
    STDMETHODIMP Clear() override;

private:
    Guarded<std::wstring> name_;
    SYSTEMTIME start_time_;
    SlimLock lock_;
    std::wstring log_;
};

}  // namespace tavrix
