#pragma once

#include <string>
#include <vector>

#include "core/string_list.h"
#include "platform/lock.h"

namespace tavrix {

struct IArguments : IDispatch {
    static constexpr IID kIid = InterfaceId("IArguments");
    static CKivTypeInfo type_info;

    STDMETHOD(get_CommandLine)(BSTR* text) = 0;
    STDMETHOD(put_CommandLine)(BSTR text) = 0;
    STDMETHOD(get_Items)(VARIANT* items) = 0;
};

// A command line and its words. Unlike a plain string list it is shared between threads.
class CKivArguments : public Scriptable<IArguments, CKivStringList> {
public:
    static constexpr CLSID kClassId = ClassId("Arguments");

    CLSID class_id() const override { return kClassId; }

    void SetCommandLine(std::wstring_view text);
    std::vector<std::wstring> Words() const;
    // The command line stays as it is.
    void RemoveFirstWords(size_t count);

    STDMETHODIMP get_CommandLine(BSTR* text) override;
    STDMETHODIMP put_CommandLine(BSTR text) override;
    STDMETHODIMP get_Count(LONG* count) override;
    STDMETHODIMP get_Items(VARIANT* items) override;

private:
    bool IsFreeThreaded() const override { return true; }
    HRESULT GetWholeValue(VARIANT* value) override;
    std::optional<Variant> ValueAt(size_t position) const override;

    mutable CriticalSection lock_;
    std::wstring command_line_;
};

}  // namespace tavrix
