#pragma once

#include "platform/win32.h"

namespace tavrix {

// The answers of every script object of the system, for a `Base` that has the IObjectSafety face.
template <typename Base>
class SafeForScripting : public Base {
public:
    STDMETHODIMP GetInterfaceSafetyOptions(REFIID, DWORD* supported, DWORD* enabled) override {
        if (!supported || !enabled) return E_POINTER;
        *supported = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;
        *enabled = INTERFACESAFE_FOR_UNTRUSTED_CALLER;
        return S_OK;
    }

    STDMETHODIMP SetInterfaceSafetyOptions(REFIID, DWORD, DWORD) override { return S_OK; }
};

}  // namespace tavrix
