#pragma once

#include <optional>

#include "platform/win32.h"

#include <mshtmhst.h>

#include "platform/com_object.h"

namespace tavrix {

// Sent to a host's window with the address of a MSG as its detail; answers non-zero when the control has used it as an
// accelerator.
inline constexpr UINT kForwardMessage = 0x37F;

namespace detail {

using ControlSite = WithFace<WithFace<ComObject<IOleClientSite>, IOleInPlaceSite, IOleWindow>, IOleControlSite>;
using ControlFrame = WithFace<WithFace<ControlSite, IOleInPlaceFrame, IOleInPlaceUIWindow>, IDispatch>;

}  // namespace detail

// Makes the client area of a window the home of one ActiveX control, and is that control's site, frame and ambient
// properties. For a web browser it is the document host as well. It belongs to the window's thread.
class ControlHost : public WithFace<WithFace<detail::ControlFrame, IServiceProvider>, IDocHostUIHandler> {
public:
    explicit ControlHost(HWND window) : window_(window) {}

    // What a page knows as window.external.
    void SetExternalDispatch(ComPtr<IDispatch> external) { external_ = std::move(external); }
    // Answers the control's requests for services.
    void SetServices(ComPtr<IServiceProvider> services) { services_ = std::move(services); }
    void SetDocumentFlags(DWORD flags) { document_flags_ = flags; }
    bool allows_context_menu() const { return allows_context_menu_; }
    void AllowContextMenu(bool on) { allows_context_menu_ = on; }

    // Replaces the control with a new one, shown in place. After a failure there is none.
    HRESULT CreateControl(REFCLSID class_id);
    // The control holds its host until then.
    void CloseControl();
    const ComPtr<IOleObject>& control() const { return control_; }

    // The window's procedure passes every message on. Nothing means that default handling is due.
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM word, LPARAM detail);

private:
    HRESULT Embed();
    RECT ClientArea() const;
    void FitControl();
    void FocusControl();

    // IOleClientSite
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override { return AnswerNone(moniker, E_NOTIMPL); }
    STDMETHODIMP GetContainer(IOleContainer** container) override { return AnswerNone(container, E_NOINTERFACE); }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleInPlaceSite
    STDMETHODIMP GetWindow(HWND* window) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position, RECT* clip,
                                  OLEINPLACEFRAMEINFO* frame_info) override;
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
    STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
    STDMETHODIMP OnPosRectChange(const RECT*) override;

    // IOleControlSite
    STDMETHODIMP OnControlInfoChanged() override { return S_OK; }
    STDMETHODIMP LockInPlaceActive(BOOL) override { return S_OK; }
    STDMETHODIMP GetExtendedControl(IDispatch** control) override { return AnswerNone(control, E_NOTIMPL); }
    STDMETHODIMP TransformCoords(POINTL*, POINTF*, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(MSG*, DWORD) override { return S_FALSE; }
    STDMETHODIMP OnFocus(BOOL) override { return S_OK; }
    STDMETHODIMP ShowPropertyFrame() override { return E_NOTIMPL; }

    // IOleInPlaceFrame: there is no room for tool bars, menus or a status line.
    STDMETHODIMP GetBorder(RECT*) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP InsertMenus(HMENU, OLEMENUGROUPWIDTHS*) override { return S_OK; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) override { return S_OK; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    STDMETHODIMP TranslateAccelerator(MSG*, WORD) override { return S_FALSE; }

    // IDispatch: the ambient properties.
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** type) override { return AnswerNone(type, E_NOTIMPL); }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override;

    // IServiceProvider
    STDMETHODIMP QueryService(REFGUID service, REFIID iid, void** out) override;

    // IDocHostUIHandler
    STDMETHODIMP ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override {
        return allows_context_menu_ ? S_FALSE : S_OK;
    }
    STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* info) override;
    STDMETHODIMP ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                        IOleInPlaceUIWindow*) override {
        return S_OK;
    }
    STDMETHODIMP HideUI() override { return S_OK; }
    STDMETHODIMP UpdateUI() override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(const RECT*, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP TranslateAccelerator(MSG*, const GUID*, DWORD) override { return S_FALSE; }
    STDMETHODIMP GetOptionKeyPath(LPOLESTR* key, DWORD) override { return AnswerNone(key, S_FALSE); }
    STDMETHODIMP GetDropTarget(IDropTarget*, IDropTarget** target) override { return AnswerNone(target, E_NOTIMPL); }
    STDMETHODIMP GetExternal(IDispatch** external) override { return external_.CopyTo(external); }
    STDMETHODIMP TranslateUrl(DWORD, OLECHAR*, OLECHAR** url) override { return AnswerNone(url, S_FALSE); }
    STDMETHODIMP FilterDataObject(IDataObject*, IDataObject** data) override { return AnswerNone(data, S_FALSE); }

    template <typename T>
    static HRESULT AnswerNone(T** out, HRESULT status) {
        if (out) *out = nullptr;
        return status;
    }

    const HWND window_;
    ComPtr<IOleObject> control_;
    ComPtr<IDispatch> external_;
    ComPtr<IServiceProvider> services_;
    DWORD document_flags_ = DOCHOSTUIFLAG_NO3DBORDER;
    bool allows_context_menu_ = true;
};

}  // namespace tavrix
