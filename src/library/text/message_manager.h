#pragma once

#include "library/text/message_coll.h"

namespace tavrix {

struct IMessageManager : IDispatch {
    static constexpr IID kIid = InterfaceId("IMsgManager");
    static CKivTypeInfo type_info;

    STDMETHOD(GetLanguage)(BSTR name, IDispatch** language) = 0;
    STDMETHOD(AddLanguage)(BSTR name, LONG code_page, IDispatch** language) = 0;
    STDMETHOD(RemoveLanguage)(BSTR name) = 0;
    STDMETHOD(get_Count)(LONG* count) = 0;
    STDMETHOD(get_Languages)(VARIANT* languages) = 0;
    STDMETHOD(Load)(VARIANT source) = 0;
    STDMETHOD(Save)(VARIANT destination) = 0;
};

// "Tavrix.MessageManager": an application's texts in several languages, ordered by name. Threads may share it; its lock
// is taken before a language's.
class CKivMessageManager : public Scriptable<IMessageManager> {
public:
    static constexpr CLSID kClassId = ClassId("MsgManager");

    CLSID class_id() const override { return kClassId; }

    STDMETHODIMP GetLanguage(BSTR name, IDispatch** language) override;
    STDMETHODIMP AddLanguage(BSTR name, LONG code_page, IDispatch** language) override;
    STDMETHODIMP RemoveLanguage(BSTR name) override;
    STDMETHODIMP get_Count(LONG* count) override;
    STDMETHODIMP get_Languages(VARIANT* languages) override;
    STDMETHODIMP Load(VARIANT source) override;
    STDMETHODIMP Save(VARIANT destination) override;

private:
    using Languages = std::map<std::wstring, ComPtr<CKivMessageColl>, NoCaseLess>;

    ComPtr<CKivMessageColl> StartLanguage(std::wstring_view name, LONG code_page);

    CriticalSection lock_;
    Languages languages_;
};

}  // namespace tavrix
