#include "platform/control_host.h"

#include <olectl.h>

#include "platform/gdi.h"
#include "platform/status.h"
#include "platform/variant.h"

namespace tavrix {

HRESULT ControlHost::CreateControl(REFCLSID class_id) {
    CloseControl();
    RETURN_IF_FAILED(CoCreateInstance(class_id, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, control_.PutVoid()));
    const HRESULT status = Embed();
    if (FAILED(status)) CloseControl();
    return status;
}

void ControlHost::CloseControl() {
    if (const ComPtr<IOleObject> control = std::exchange(control_, nullptr)) {
        if (const auto in_place = TryQuery<IOleInPlaceObject>(control.get())) in_place->InPlaceDeactivate();
        control->Close(OLECLOSE_SAVEIFDIRTY);
        control->SetClientSite(nullptr);
    }
}

std::optional<LRESULT> ControlHost::HandleMessage(UINT message, WPARAM word, LPARAM detail) {
    const auto active = [&] { return TryQuery<IOleInPlaceActiveObject>(control_.get()); };
    switch (message) {
        case WM_SIZE:
            FitControl();
            break;
        case WM_SETFOCUS:
            FocusControl();
            break;
        case WM_ACTIVATE:
            if (const auto object = active()) object->OnFrameWindowActivate(LOWORD(word) != WA_INACTIVE);
            break;
        case WM_ERASEBKGND:
            if (control_) return TRUE;
            break;
        case kForwardMessage: {
            const auto object = active();
            return object && detail && object->TranslateAccelerator(reinterpret_cast<MSG*>(detail)) == S_OK;
        }
        case WM_DESTROY:
            CloseControl();
            break;
    }
    return std::nullopt;
}

HRESULT ControlHost::Embed() {
    const ComPtr<IOleObject> control = control_;
    RETURN_IF_FAILED(control->SetClientSite(this));
    if (const auto state = TryQuery<IPersistStreamInit>(control.get())) state->InitNew();
    control->SetHostNames(L"Tavrix", nullptr);
    const RECT area = ClientArea();
    RETURN_IF_FAILED(control->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, this, 0, window_, &area));
    FitControl();
    return S_OK;
}

RECT ControlHost::ClientArea() const {
    RECT area{};
    GetClientRect(window_, &area);
    return area;
}

void ControlHost::FitControl() {
    const ComPtr<IOleObject> control = control_;
    if (!control) return;
    const RECT area = ClientArea();
    SIZE extent = PixelsToHimetric({area.right, area.bottom});
    control->SetExtent(DVASPECT_CONTENT, &extent);
    if (const auto in_place = TryQuery<IOleInPlaceObject>(control.get())) in_place->SetObjectRects(&area, &area);
}

void ControlHost::FocusControl() {
    const ComPtr<IOleObject> control = control_;
    if (!control) return;
    const RECT area = ClientArea();
    control->DoVerb(OLEIVERB_UIACTIVATE, nullptr, this, 0, window_, &area);
    if (const HWND child = ::GetWindow(window_, GW_CHILD); child && !IsChild(window_, GetFocus())) SetFocus(child);
}

HRESULT ControlHost::GetWindow(HWND* window) {
    if (!window) return E_POINTER;
    *window = window_;
    return S_OK;
}

HRESULT ControlHost::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position,
                                      RECT* clip, OLEINPLACEFRAMEINFO* frame_info) {
    if (!frame || !document || !position || !clip || !frame_info) return E_POINTER;
    *document = nullptr;
    *position = *clip = ClientArea();
    *frame_info = {.cb = frame_info->cb, .fMDIApp = FALSE, .hwndFrame = window_, .haccel = nullptr, .cAccelEntries = 0};
    return ComPtr<IOleInPlaceFrame>(this).CopyTo(frame);
}

// The control always fills the window, whatever it asks for.
HRESULT ControlHost::OnPosRectChange(const RECT*) {
    const RECT area = ClientArea();
    const auto in_place = TryQuery<IOleInPlaceObject>(control_.get());
    return in_place ? in_place->SetObjectRects(&area, &area) : S_OK;
}

HRESULT ControlHost::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) {
    if (id == DISPID_AMBIENT_USERMODE) return Variant(true).MoveTo(result);
    if (id == DISPID_AMBIENT_LOCALEID) return Variant(static_cast<LONG>(GetUserDefaultLCID())).MoveTo(result);
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT ControlHost::QueryService(REFGUID service, REFIID iid, void** out) {
    return services_ ? services_->QueryService(service, iid, out) : AnswerNone(out, E_NOINTERFACE);
}

HRESULT ControlHost::GetHostInfo(DOCHOSTUIINFO* info) {
    if (!info) return E_POINTER;
    info->dwFlags = document_flags_;
    info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
}

}  // namespace tavrix
