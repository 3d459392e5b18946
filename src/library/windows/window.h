#pragma once

#include <optional>
#include <string>
#include <vector>

#include "library/windows/window_interface.h"
#include "library/windows/window_mask.h"
#include "platform/control_host.h"

namespace tavrix {

// A top-level window around one control, whose external object it is. It belongs to the thread that made it.
// window.cpp has its life, its messages and its modal run; window_members.cpp has what scripts see of its frame.
class CKivWindow : public Scriptable<IWindow> {
public:
    static constexpr CLSID kClassId = ClassId("Window");

    // Makes the window, hidden. Throws StatusError when the platform refuses.
    CKivWindow();
    ~CKivWindow() override { Destroy(); }

    CLSID class_id() const override { return kClassId; }

    STDMETHODIMP get_AllowClose(VariantBool* on) override;
    STDMETHODIMP put_AllowClose(VariantBool on) override;
    STDMETHODIMP get_Border(VariantBool* on) override;
    STDMETHODIMP put_Border(VariantBool on) override;
    STDMETHODIMP get_Caption(VariantBool* on) override;
    STDMETHODIMP put_Caption(VariantBool on) override;
    STDMETHODIMP get_clientHeight(short* pixels) override;
    STDMETHODIMP get_clientWidth(short* pixels) override;
    STDMETHODIMP get_DropShadow(VariantBool* on) override;
    STDMETHODIMP put_DropShadow(VariantBool on) override;
    STDMETHODIMP get_Height(short* pixels) override;
    STDMETHODIMP put_Height(short pixels) override;
    STDMETHODIMP get_HWND(LONG* handle) override;
    STDMETHODIMP get_Icon(BSTR* image) override;
    STDMETHODIMP put_Icon(BSTR image) override;
    STDMETHODIMP get_LayeredAlpha(short* alpha) override;
    STDMETHODIMP put_LayeredAlpha(short alpha) override;
    STDMETHODIMP get_Left(short* pixels) override;
    STDMETHODIMP put_Left(short pixels) override;
    STDMETHODIMP get_MaximizeBox(VariantBool* on) override;
    STDMETHODIMP put_MaximizeBox(VariantBool on) override;
    STDMETHODIMP get_Maximized(VariantBool* on) override;
    STDMETHODIMP put_Maximized(VariantBool on) override;
    STDMETHODIMP get_MinimizeBox(VariantBool* on) override;
    STDMETHODIMP put_MinimizeBox(VariantBool on) override;
    STDMETHODIMP get_Minimized(VariantBool* on) override;
    STDMETHODIMP put_Minimized(VariantBool on) override;
    STDMETHODIMP get_ResizAble(VariantBool* on) override;
    STDMETHODIMP put_ResizAble(VariantBool on) override;
    STDMETHODIMP get_ScrollBar(VariantBool* on) override;
    STDMETHODIMP put_ScrollBar(VariantBool on) override;
    STDMETHODIMP get_Title(BSTR* text) override;
    STDMETHODIMP put_Title(BSTR text) override;
    STDMETHODIMP get_ToolWindow(VariantBool* on) override;
    STDMETHODIMP put_ToolWindow(VariantBool on) override;
    STDMETHODIMP get_Top(short* pixels) override;
    STDMETHODIMP put_Top(short pixels) override;
    STDMETHODIMP get_TopMost(VariantBool* on) override;
    STDMETHODIMP put_TopMost(VariantBool on) override;
    STDMETHODIMP get_Width(short* pixels) override;
    STDMETHODIMP put_Width(short pixels) override;
    STDMETHODIMP get_WindowEdge(VariantBool* on) override;
    STDMETHODIMP put_WindowEdge(VariantBool on) override;
    STDMETHODIMP get_Visible(VariantBool* on) override;
    STDMETHODIMP put_Visible(VariantBool on) override;
    STDMETHODIMP Center() override;
    STDMETHODIMP Close() override;
    STDMETHODIMP Drag(short mode) override;
    STDMETHODIMP Focus() override;
    STDMETHODIMP isClosed(VariantBool* closed) override;
    STDMETHODIMP isActived(VariantBool* active) override;
    STDMETHODIMP MoveTo(short x, short y) override;
    STDMETHODIMP MoveWindow(short x, short y, short width, short height) override;
    STDMETHODIMP ResizeTo(short width, short height) override;
    STDMETHODIMP ShowDialog(VARIANT* result) override;
    STDMETHODIMP EndDialog(VARIANT result) override;
    STDMETHODIMP SetTransparentMask(BSTR image, short left_y, short top_x, short right_y, short bottom_x) override;
    STDMETHODIMP SetMinTrackSize(short width, short height) override;
    STDMETHODIMP SetMaxTrackSize(short width, short height) override;

protected:
    bool is_open() const { return window_ != nullptr; }
    // Both throw E_HANDLE once the window is gone.
    HWND window() const;
    ControlHost& host() const;

    // Shows the text unless the script has chosen a title.
    void SuggestTitle(std::wstring_view text) const;

    // Closes the window before it returns. A class that overrides OnDestroy calls it in its own destructor.
    void Destroy();
    virtual void OnDestroy();

private:
    // Every window has a class of its own, because a shadow is a style of the class.
    class WindowClass : tavrix::NonCopyable {
    public:
        WindowClass();
        ~WindowClass();

        const char* name() const { return name_.c_str(); }

    private:
        const std::string name_;
    };

    bool IsFreeThreaded() const override { return false; }

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM word, LPARAM detail);
    // Nothing leaves the message to the control's host, and then to the platform.
    std::optional<LRESULT> ProcessWindowMessage(UINT message, WPARAM word, LPARAM detail);
    // Whether this window's modal run is the innermost one of the thread.
    bool IsCurrentModalWindow() const;
    void OnClose();
    void OnSize();
    void LimitTracking(MINMAXINFO& limits) const;
    bool PassClickToModalWindow(UINT mouse_message) const;
    void StayBehindModalWindow(WINDOWPOS& change) const;
    void RememberFocus();
    void RestoreFocus();

    void RunModalLoop() const;
    void EnableOwners(bool on) const;

    RECT Frame() const;
    RECT ClientArea() const;
    HRESULT Place(const RECT& frame, UINT flags) const;

    const WindowClass window_class_;
    HWND window_ = nullptr;
    ComPtr<ControlHost> host_;
    std::vector<HWND> owners_;  // Disabled during a modal run.
    HWND focus_child_ = nullptr;
    bool allow_close_ = true;
    Variant dialog_result_;
    std::wstring title_;
    std::wstring icon_name_;
    UniqueIcon icon_;
    std::optional<MaskParts> mask_;
    POINT min_track_size_{};
    POINT max_track_size_{};  // 0 is no limit.
};

}  // namespace tavrix
