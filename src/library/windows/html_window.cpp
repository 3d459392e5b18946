#include "library/windows/html_window.h"

#include <exdisp.h>
#include <exdispid.h>

#include <functional>

#include "library/windows/security_manager.h"

namespace tavrix {

// Tells of every new title of a browser's page. The browser holds it from Connect until Disconnect.
class CKivHTWindowEventSink : public ComObject<DWebBrowserEvents2, IDispatch> {
public:
    explicit CKivHTWindowEventSink(std::function<void(std::wstring_view)> on_title) : on_title_(std::move(on_title)) {}

    HRESULT Connect(IWebBrowser2* browser) {
        ComPtr<IConnectionPointContainer> sources;
        RETURN_IF_FAILED(Query(browser, &sources));
        RETURN_IF_FAILED(sources->FindConnectionPoint(IidOf<DWebBrowserEvents2>(), source_.Put()));
        return source_->Advise(this, &cookie_);
    }

    void Disconnect() {
        on_title_ = nullptr;
        std::exchange(source_, nullptr)->Unadvise(cookie_);
    }

private:
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }

    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* arguments, VARIANT*, EXCEPINFO*, UINT*) override {
        if (id == DISPID_TITLECHANGE && on_title_ && arguments && arguments->cArgs == 1) {
            RunIsolated([&] { on_title_(VariantToText(arguments->rgvarg[0])); });
        }
        return S_OK;
    }

    std::function<void(std::wstring_view)> on_title_;
    ComPtr<IConnectionPoint> source_;
    DWORD cookie_ = 0;
};

const InterfaceRow kHtmlWindowMembers[] = {
    Get<&IHTWindow::get_ContextMenu>(L"ContextMenu", 0x65),
    Put<&IHTWindow::put_ContextMenu>(L"ContextMenu", 0x65),
    Get<&IHTWindow::get_Argument>(L"Argument", 0x66),
    Get<&IHTWindow::get_Browser>(L"Browser", 0x67),
    Method<&IHTWindow::Open>(L"Open", 0x68, Optional()),
    Method<&IHTWindow::OpenModalDialog>(L"OpenModalDialog", 0x69, Default<short>(0), Default<short>(0), Optional()),
};

CKivTypeInfo IHTWindow::type_info(kIid, L"IHTWindow", kHtmlWindowMembers, &IWindow::type_info);

CKivHTWindow::CKivHTWindow() {
    host().SetServices(MakeObject<CKivHTSecurityManager>());
    host().SetDocumentFlags(DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_FLAT_SCROLLBAR |
                            DOCHOSTUIFLAG_ENABLE_FORMS_AUTOCOMPLETE | DOCHOSTUIFLAG_THEME);
}

CKivHTWindow::~CKivHTWindow() {
    Destroy();
}

HRESULT CKivHTWindow::get_ContextMenu(VariantBool* allowed) {
    *allowed = ToVariantBool(host().allows_context_menu());
    return S_OK;
}

HRESULT CKivHTWindow::put_ContextMenu(VariantBool allowed) {
    host().AllowContextMenu(allowed);
    return S_OK;
}

HRESULT CKivHTWindow::get_Argument(VARIANT* argument) {
    return is_open() ? Variant(argument_).MoveTo(argument) : E_HANDLE;
}

HRESULT CKivHTWindow::get_Browser(IDispatch** browser) {
    if (!is_open()) return E_HANDLE;
    return browser_ ? browser_.CopyTo(browser) : E_POINTER;
}

HRESULT CKivHTWindow::Open(BSTR url, VARIANT argument) {
    if (ViewOf(url).find(L':') == std::wstring_view::npos) return E_INVALIDARG;
    argument_ = Variant(argument);
    RETURN_IF_FAILED(host().CreateControl(CLSID_WebBrowser));
    RETURN_IF_FAILED(Query(host().control().get(), &browser_));

    // The browser shows for itself what became of the address.
    const ComPtr<IWebBrowser2> browser = browser_;
    Variant none;
    browser->put_RegisterAsDropTarget(VARIANT_FALSE);
    browser->Navigate(url, &none, &none, &none, &none);

    if (sink_) return E_UNEXPECTED;
    if (!is_open()) return E_HANDLE;
    const auto sink = MakeObject<CKivHTWindowEventSink>([this](std::wstring_view title) { SuggestTitle(title); });
    RETURN_IF_FAILED(sink->Connect(browser.get()));
    sink_ = sink;
    return S_OK;
}

HRESULT CKivHTWindow::OpenModalDialog(BSTR url, short width, short height, VARIANT argument, VARIANT* result) {
    const auto dialog = MakeObject<CKivHTWindow>();
    if (width != 0 && height != 0) dialog->ResizeTo(width, height);
    dialog->put_ResizAble(kVariantFalse);
    dialog->Center();
    dialog->put_ScrollBar(kVariantFalse);
    dialog->Open(url, argument);
    return dialog->ShowDialog(result);
}

void CKivHTWindow::OnDestroy() {
    if (sink_) std::exchange(sink_, nullptr)->Disconnect();
    browser_.Reset();
    CKivWindow::OnDestroy();
}

}  // namespace tavrix
