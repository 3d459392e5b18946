#pragma once

#include "core/object_base.h"

namespace tavrix {

struct IWindow : IDispatch {
    static constexpr IID kIid = InterfaceId("IWindow");
    static CKivTypeInfo type_info;

    STDMETHOD(get_AllowClose)(VariantBool* on) = 0;
    STDMETHOD(put_AllowClose)(VariantBool on) = 0;
    STDMETHOD(get_Border)(VariantBool* on) = 0;
    STDMETHOD(put_Border)(VariantBool on) = 0;
    STDMETHOD(get_Caption)(VariantBool* on) = 0;
    STDMETHOD(put_Caption)(VariantBool on) = 0;
    STDMETHOD(get_clientHeight)(short* pixels) = 0;
    STDMETHOD(get_clientWidth)(short* pixels) = 0;
    STDMETHOD(get_DropShadow)(VariantBool* on) = 0;
    STDMETHOD(put_DropShadow)(VariantBool on) = 0;
    STDMETHOD(get_Height)(short* pixels) = 0;
    STDMETHOD(put_Height)(short pixels) = 0;
    STDMETHOD(get_HWND)(LONG* handle) = 0;
    STDMETHOD(get_Icon)(BSTR* image) = 0;
    STDMETHOD(put_Icon)(BSTR image) = 0;
    STDMETHOD(get_LayeredAlpha)(short* alpha) = 0;
    STDMETHOD(put_LayeredAlpha)(short alpha) = 0;
    STDMETHOD(get_Left)(short* pixels) = 0;
    STDMETHOD(put_Left)(short pixels) = 0;
    STDMETHOD(get_MaximizeBox)(VariantBool* on) = 0;
    STDMETHOD(put_MaximizeBox)(VariantBool on) = 0;
    STDMETHOD(get_Maximized)(VariantBool* on) = 0;
    STDMETHOD(put_Maximized)(VariantBool on) = 0;
    STDMETHOD(get_MinimizeBox)(VariantBool* on) = 0;
    STDMETHOD(put_MinimizeBox)(VariantBool on) = 0;
    STDMETHOD(get_Minimized)(VariantBool* on) = 0;
    STDMETHOD(put_Minimized)(VariantBool on) = 0;
    STDMETHOD(get_ResizAble)(VariantBool* on) = 0;
    STDMETHOD(put_ResizAble)(VariantBool on) = 0;
    STDMETHOD(get_ScrollBar)(VariantBool* on) = 0;
    STDMETHOD(put_ScrollBar)(VariantBool on) = 0;
    STDMETHOD(get_Title)(BSTR* text) = 0;
    STDMETHOD(put_Title)(BSTR text) = 0;
    STDMETHOD(get_ToolWindow)(VariantBool* on) = 0;
    STDMETHOD(put_ToolWindow)(VariantBool on) = 0;
    STDMETHOD(get_Top)(short* pixels) = 0;
    STDMETHOD(put_Top)(short pixels) = 0;
    STDMETHOD(get_TopMost)(VariantBool* on) = 0;
    STDMETHOD(put_TopMost)(VariantBool on) = 0;
    STDMETHOD(get_Width)(short* pixels) = 0;
    STDMETHOD(put_Width)(short pixels) = 0;
    STDMETHOD(get_WindowEdge)(VariantBool* on) = 0;
    STDMETHOD(put_WindowEdge)(VariantBool on) = 0;
    STDMETHOD(get_Visible)(VariantBool* on) = 0;
    STDMETHOD(put_Visible)(VariantBool on) = 0;
    STDMETHOD(Center)() = 0;
    STDMETHOD(Close)() = 0;
    STDMETHOD(Drag)(short mode) = 0;
    STDMETHOD(Focus)() = 0;
    STDMETHOD(isClosed)(VariantBool* closed) = 0;
    STDMETHOD(isActived)(VariantBool* active) = 0;
    STDMETHOD(MoveTo)(short x, short y) = 0;
    STDMETHOD(MoveWindow)(short x, short y, short width, short height) = 0;
    STDMETHOD(ResizeTo)(short width, short height) = 0;
    STDMETHOD(ShowDialog)(VARIANT* result) = 0;
    STDMETHOD(EndDialog)(VARIANT result) = 0;
    STDMETHOD(SetTransparentMask)(BSTR image, short left_y, short top_x, short right_y, short bottom_x) = 0;
    STDMETHOD(SetMinTrackSize)(short width, short height) = 0;
    STDMETHOD(SetMaxTrackSize)(short width, short height) = 0;
};

}  // namespace tavrix
