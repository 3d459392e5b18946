#pragma once

#include "platform/com_object.h"

#include <activscp.h>

namespace tavrix {

// The site of a script engine that knows nothing and wants to be told nothing.
class ScriptSiteBase : public ComObject<IActiveScriptSite> {
public:
    STDMETHODIMP GetLCID(LCID*) override { return E_NOTIMPL; }
    STDMETHODIMP GetItemInfo(LPCOLESTR, DWORD, IUnknown**, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return E_NOTIMPL; }
    STDMETHODIMP OnStateChange(SCRIPTSTATE) override { return E_NOTIMPL; }
    STDMETHODIMP OnScriptError(IActiveScriptError*) override { return E_NOTIMPL; }
    STDMETHODIMP OnEnterScript() override { return E_NOTIMPL; }
    STDMETHODIMP OnLeaveScript() override { return E_NOTIMPL; }
};

}  // namespace tavrix
