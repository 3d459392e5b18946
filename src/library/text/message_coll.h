#pragma once

#include <map>
#include <string>

#include "core/object_base.h"
#include "platform/ascii.h"
#include "platform/lock.h"

namespace tavrix {

struct IMessageColl : IDispatch {
    static constexpr IID kIid = InterfaceId("IMessageColl");
    static CKivTypeInfo type_info;

    // Scripts call these two GetMessage and FormatMessage, which windows.h takes for macros.
    STDMETHOD(GetText)(BSTR name, BSTR* text) = 0;
    STDMETHOD(FormatText)
    (BSTR name, BSTR value1, BSTR value2, BSTR value3, BSTR value4, BSTR value5, BSTR value6, BSTR value7, BSTR value8,
     BSTR* text) = 0;
    STDMETHOD(AddMessage)(BSTR name, BSTR text) = 0;
    STDMETHOD(RemoveMessage)(BSTR name) = 0;
    STDMETHOD(get_Count)(LONG* count) = 0;
    STDMETHOD(get_Language)(BSTR* language) = 0;
    STDMETHOD(get_CodePage)(LONG* code_page) = 0;
    STDMETHOD(get_Names)(VARIANT* names) = 0;
    STDMETHOD(get_Messages)(VARIANT* texts) = 0;
};

// The messages of one language, ordered by name. Threads may share it.
class CKivMessageColl : public Scriptable<IMessageColl> {
public:
    CKivMessageColl(std::wstring_view language, LONG code_page) : language_(language), code_page_(code_page) {}

    void Set(std::wstring_view name, std::wstring_view text);

    // The language as a catalog file holds it, with the empty line that follows.
    std::wstring FormatSection() const;

    STDMETHODIMP GetText(BSTR name, BSTR* text) override;
    STDMETHODIMP FormatText(BSTR name, BSTR value1, BSTR value2, BSTR value3, BSTR value4, BSTR value5, BSTR value6,
                            BSTR value7, BSTR value8, BSTR* text) override;
    STDMETHODIMP AddMessage(BSTR name, BSTR text) override;
    STDMETHODIMP RemoveMessage(BSTR name) override;
    STDMETHODIMP get_Count(LONG* count) override;
    STDMETHODIMP get_Language(BSTR* language) override;
    STDMETHODIMP get_CodePage(LONG* code_page) override;
    STDMETHODIMP get_Names(VARIANT* names) override;
    STDMETHODIMP get_Messages(VARIANT* texts) override;

private:
    using Texts = std::map<std::wstring, std::wstring, NoCaseLess>;

    // Empty for an unknown name.
    std::wstring Find(std::wstring_view name) const;

    const std::wstring language_;
    const LONG code_page_;
    mutable CriticalSection lock_;
    Texts texts_;
};

}  // namespace tavrix
