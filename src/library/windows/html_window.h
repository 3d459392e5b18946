#pragma once

#include "library/windows/window.h"

struct IWebBrowser2;

namespace tavrix {

struct IHTWindow : IDispatch {
    static constexpr IID kIid = InterfaceId("IHtmlForm");
    static CKivTypeInfo type_info;

    STDMETHOD(get_ContextMenu)(VariantBool* allowed) = 0;
    STDMETHOD(put_ContextMenu)(VariantBool allowed) = 0;
    STDMETHOD(get_Argument)(VARIANT* argument) = 0;
    STDMETHOD(get_Browser)(IDispatch** browser) = 0;
    STDMETHOD(Open)(BSTR url, VARIANT argument) = 0;
    STDMETHOD(OpenModalDialog)(BSTR url, short width, short height, VARIANT argument, VARIANT* result) = 0;
};

class CKivHTWindowEventSink;

// "Tavrix.HtmlWindow": a window whose control is the platform's web browser.
class CKivHTWindow : public Scriptable<IHTWindow, CKivWindow> {
public:
    static constexpr CLSID kClassId = ClassId("HtmlForm");

    CKivHTWindow();
    ~CKivHTWindow() override;

    CLSID class_id() const override { return kClassId; }

    STDMETHODIMP get_ContextMenu(VariantBool* allowed) override;
    STDMETHODIMP put_ContextMenu(VariantBool allowed) override;
    STDMETHODIMP get_Argument(VARIANT* argument) override;
    STDMETHODIMP get_Browser(IDispatch** browser) override;
    STDMETHODIMP Open(BSTR url, VARIANT argument) override;
    STDMETHODIMP OpenModalDialog(BSTR url, short width, short height, VARIANT argument, VARIANT* result) override;

private:
    void OnDestroy() override;

    Variant argument_;
    ComPtr<IWebBrowser2> browser_;
    ComPtr<CKivHTWindowEventSink> sink_;  // Null until it is connected.
};

}  // namespace tavrix
