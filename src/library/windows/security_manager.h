#pragma once

#include "platform/com_object.h"

#include <urlmon.h>

namespace tavrix {

// Leaves every decision to the browser's own zones.
class CKivHTSecurityManager : public WithFace<ComObject<IServiceProvider>, IInternetSecurityManager> {
private:
    STDMETHODIMP QueryService(REFGUID service, REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        const bool is_offered = service == IidOf<IInternetSecurityManager>() && iid == service;
        return is_offered ? QueryInterface(iid, out) : E_NOINTERFACE;
    }

    STDMETHODIMP SetSecuritySite(IInternetSecurityMgrSite*) override { return INET_E_DEFAULT_ACTION; }
    STDMETHODIMP GetSecuritySite(IInternetSecurityMgrSite** site) override {
        if (site) *site = nullptr;
        return INET_E_DEFAULT_ACTION;
    }
    STDMETHODIMP MapUrlToZone(LPCWSTR, DWORD*, DWORD) override { return INET_E_DEFAULT_ACTION; }
    STDMETHODIMP GetSecurityId(LPCWSTR, BYTE*, DWORD*, DWORD_PTR) override { return INET_E_DEFAULT_ACTION; }
    STDMETHODIMP ProcessUrlAction(LPCWSTR, DWORD, BYTE*, DWORD policy_size, BYTE*, DWORD, DWORD, DWORD) override {
        return policy_size < sizeof(DWORD) ? E_OUTOFMEMORY : INET_E_DEFAULT_ACTION;
    }
    STDMETHODIMP QueryCustomPolicy(LPCWSTR, REFGUID, BYTE**, DWORD*, BYTE*, DWORD, DWORD) override {
        return INET_E_DEFAULT_ACTION;
    }
    STDMETHODIMP SetZoneMapping(DWORD, LPCWSTR, DWORD) override { return INET_E_DEFAULT_ACTION; }
    STDMETHODIMP GetZoneMappings(DWORD, IEnumString**, DWORD) override { return INET_E_DEFAULT_ACTION; }
};

}  // namespace tavrix
