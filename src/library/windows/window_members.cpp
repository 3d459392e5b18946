#include "host/desktop/picture.h"
#include "library/windows/window.h"

namespace tavrix {
namespace {

constexpr UINT kOnlyRestack = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
constexpr short kOpaque = 255;

// Some bits of the style, or of the extended style.
struct Style {
    int index;
    LONG bits;
};

constexpr Style kBorder = {GWL_STYLE, WS_CAPTION | WS_THICKFRAME};
constexpr Style kCaption = {GWL_STYLE, WS_DLGFRAME};
constexpr Style kSizingFrame = {GWL_STYLE, WS_THICKFRAME};
constexpr Style kEverySizingAid = {GWL_STYLE, WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX};
constexpr Style kMaximizeBox = {GWL_STYLE, WS_MAXIMIZEBOX};
constexpr Style kMinimizeBox = {GWL_STYLE, WS_MINIMIZEBOX};
constexpr Style kScrollBars = {GWL_STYLE, WS_VSCROLL | WS_HSCROLL};
constexpr Style kToolWindow = {GWL_EXSTYLE, WS_EX_TOOLWINDOW};
constexpr Style kTopMost = {GWL_EXSTYLE, WS_EX_TOPMOST};
constexpr Style kClientEdge = {GWL_EXSTYLE, WS_EX_CLIENTEDGE};
constexpr Style kLayered = {GWL_EXSTYLE, WS_EX_LAYERED};

HRESULT Answer(bool flag, VariantBool* out) {
    *out = ToVariantBool(flag);
    return S_OK;
}

HRESULT Answer(LONG number, short* out) {
    *out = static_cast<short>(number);
    return S_OK;
}

bool Has(HWND window, Style style) {
    return GetWindowLongA(window, style.index) & style.bits;
}

HRESULT SetStyle(HWND window, Style style, bool on) {
    const LONG old = GetWindowLongA(window, style.index);
    SetWindowLongA(window, style.index, on ? old | style.bits : old & ~style.bits);
    return S_OK;
}

// What is taken away goes at once; what is added shows at the next change of size.
HRESULT SetFrameStyle(HWND window, Style style, bool on) {
    SetStyle(window, style, on);
    if (!on) SetWindowPos(window, nullptr, 0, 0, 0, 0, kOnlyRestack | SWP_NOZORDER | SWP_FRAMECHANGED);
    return S_OK;
}

HRESULT Show(HWND window, int command) {
    ShowWindow(window, command);
    return S_OK;
}

template <typename Function>
Function FindUserFunction(const char* name) {
    return FindFunction<Function>(GetModuleHandleA("USER32"), name);
}

LONG WidthOf(const RECT& area) {
    return area.right - area.left;
}

LONG HeightOf(const RECT& area) {
    return area.bottom - area.top;
}

}  // namespace

RECT CKivWindow::Frame() const {
    RECT frame{};
    GetWindowRect(window(), &frame);
    return frame;
}

RECT CKivWindow::ClientArea() const {
    RECT area{};
    GetClientRect(window(), &area);
    return area;
}

HRESULT CKivWindow::Place(const RECT& frame, UINT flags) const {
    return StatusOf(SetWindowPos(window(), HWND_TOP, frame.left, frame.top, WidthOf(frame), HeightOf(frame),
                                 flags | SWP_NOACTIVATE | SWP_NOOWNERZORDER));
}

HRESULT CKivWindow::get_AllowClose(VariantBool* on) {
    return window_ ? Answer(allow_close_, on) : E_HANDLE;
}

HRESULT CKivWindow::put_AllowClose(VariantBool on) {
    if (!window_) return E_HANDLE;
    allow_close_ = on;
    return S_OK;
}

HRESULT CKivWindow::get_Border(VariantBool* on) {
    return Answer(Has(window(), kBorder), on);
}

HRESULT CKivWindow::put_Border(VariantBool on) {
    return SetFrameStyle(window(), kBorder, on);
}

HRESULT CKivWindow::get_Caption(VariantBool* on) {
    return Answer(Has(window(), kCaption), on);
}

HRESULT CKivWindow::put_Caption(VariantBool on) {
    return window_ ? SetFrameStyle(window_, kCaption, on) : E_NOTIMPL;
}

HRESULT CKivWindow::get_clientHeight(short* pixels) {
    return Answer(ClientArea().bottom, pixels);
}

HRESULT CKivWindow::get_clientWidth(short* pixels) {
    return Answer(ClientArea().right, pixels);
}

HRESULT CKivWindow::get_DropShadow(VariantBool* on) {
    return Answer(GetClassLongA(window(), GCL_STYLE) & CS_DROPSHADOW, on);
}

HRESULT CKivWindow::put_DropShadow(VariantBool on) {
    const DWORD old = GetClassLongA(window(), GCL_STYLE);
    SetClassLongA(window_, GCL_STYLE, static_cast<LONG>(on ? old | CS_DROPSHADOW : old & ~CS_DROPSHADOW));
    return S_OK;
}

HRESULT CKivWindow::get_Height(short* pixels) {
    return Answer(HeightOf(Frame()), pixels);
}

HRESULT CKivWindow::put_Height(short pixels) {
    return Place({0, 0, WidthOf(Frame()), pixels}, SWP_NOMOVE);
}

HRESULT CKivWindow::get_HWND(LONG* handle) {
    *handle = HandleToLong(window());
    return S_OK;
}

HRESULT CKivWindow::get_Icon(BSTR* image) {
    return window_ ? ReturnString(icon_name_, image) : E_HANDLE;
}

HRESULT CKivWindow::put_Icon(BSTR image) {
    if (!window_) return E_HANDLE;
    if (LowerCase(ViewOf(image)) == LowerCase(icon_name_)) return S_OK;
    UniqueIcon icon = CreateIconFromImage(ViewOf(image));
    SendMessageA(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon.get()));
    icon_ = std::move(icon);
    icon_name_ = ViewOf(image);
    return S_OK;
}

HRESULT CKivWindow::get_LayeredAlpha(short* alpha) {
    const auto get = FindUserFunction<decltype(&GetLayeredWindowAttributes)>("GetLayeredWindowAttributes");
    BYTE value = 0;
    if (Has(window(), kLayered) && get) get(window_, nullptr, &value, nullptr);
    return Answer(value, alpha);
}

HRESULT CKivWindow::put_LayeredAlpha(short alpha) {
    if (!window_) return E_HANDLE;
    if (alpha < 0 || alpha > kOpaque) return E_INVALIDARG;
    if (alpha == kOpaque) return SetFrameStyle(window_, kLayered, false);
    if (const auto set = FindUserFunction<decltype(&SetLayeredWindowAttributes)>("SetLayeredWindowAttributes")) {
        SetStyle(window_, kLayered, true);
        set(window_, 0, static_cast<BYTE>(alpha), LWA_ALPHA);
    }
    return S_OK;
}

HRESULT CKivWindow::get_Left(short* pixels) {
    return Answer(Frame().left, pixels);
}

HRESULT CKivWindow::put_Left(short pixels) {
    return MoveTo(pixels, static_cast<short>(Frame().top));
}

HRESULT CKivWindow::get_MaximizeBox(VariantBool* on) {
    return Answer(Has(window(), kMaximizeBox), on);
}

HRESULT CKivWindow::put_MaximizeBox(VariantBool on) {
    return SetStyle(window(), kMaximizeBox, on);
}

HRESULT CKivWindow::get_Maximized(VariantBool* on) {
    return Answer(IsZoomed(window()), on);
}

HRESULT CKivWindow::put_Maximized(VariantBool on) {
    return Show(window(), on ? SW_SHOWMAXIMIZED : SW_RESTORE);
}

HRESULT CKivWindow::get_MinimizeBox(VariantBool* on) {
    return Answer(Has(window(), kMinimizeBox), on);
}

HRESULT CKivWindow::put_MinimizeBox(VariantBool on) {
    return SetStyle(window(), kMinimizeBox, on);
}

HRESULT CKivWindow::get_Minimized(VariantBool* on) {
    return Answer(IsIconic(window()), on);
}

HRESULT CKivWindow::put_Minimized(VariantBool on) {
    if (on) RememberFocus();
    return Show(window(), on ? SW_MINIMIZE : SW_RESTORE);
}

HRESULT CKivWindow::get_ResizAble(VariantBool* on) {
    return Answer(Has(window(), kSizingFrame), on);
}

HRESULT CKivWindow::put_ResizAble(VariantBool on) {
    return SetFrameStyle(window(), on ? kSizingFrame : kEverySizingAid, on);
}

HRESULT CKivWindow::get_ScrollBar(VariantBool* on) {
    return Answer(Has(window(), kScrollBars), on);
}

HRESULT CKivWindow::put_ScrollBar(VariantBool on) {
    ShowScrollBar(window(), SB_BOTH, on != kVariantFalse);
    return S_OK;
}

HRESULT CKivWindow::get_Title(BSTR* text) {
    std::string title(GetWindowTextLengthA(window()) + 1, '\0');
    title.resize(GetWindowTextA(window_, title.data(), static_cast<int>(title.size())));
    return ReturnString(Widen(title), text);
}

HRESULT CKivWindow::put_Title(BSTR text) {
    SetWindowTextA(window(), Narrow(ViewOf(text)).c_str());
    title_ = ViewOf(text);
    return S_OK;
}

HRESULT CKivWindow::get_ToolWindow(VariantBool* on) {
    return Answer(Has(window(), kToolWindow), on);
}

HRESULT CKivWindow::put_ToolWindow(VariantBool on) {
    return SetFrameStyle(window(), kToolWindow, on);
}

HRESULT CKivWindow::get_Top(short* pixels) {
    return Answer(Frame().top, pixels);
}

HRESULT CKivWindow::put_Top(short pixels) {
    return MoveTo(static_cast<short>(Frame().left), pixels);
}

HRESULT CKivWindow::get_TopMost(VariantBool* on) {
    return Answer(Has(window(), kTopMost), on);
}

HRESULT CKivWindow::put_TopMost(VariantBool on) {
    return StatusOf(SetWindowPos(window(), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, kOnlyRestack));
}

HRESULT CKivWindow::get_Width(short* pixels) {
    return Answer(WidthOf(Frame()), pixels);
}

HRESULT CKivWindow::put_Width(short pixels) {
    return Place({0, 0, pixels, HeightOf(Frame())}, SWP_NOMOVE);
}

HRESULT CKivWindow::get_WindowEdge(VariantBool* on) {
    return Answer(Has(window(), kClientEdge), on);
}

HRESULT CKivWindow::put_WindowEdge(VariantBool on) {
    return SetFrameStyle(window(), kClientEdge, on);
}

HRESULT CKivWindow::get_Visible(VariantBool* on) {
    return Answer(IsWindowVisible(window()), on);
}

HRESULT CKivWindow::put_Visible(VariantBool on) {
    return Show(window(), on ? SW_SHOW : SW_HIDE);
}

HRESULT CKivWindow::Center() {
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    const RECT frame = Frame();
    return MoveTo(static_cast<short>((WidthOf(desktop) - WidthOf(frame)) / 2),
                  static_cast<short>((HeightOf(desktop) - HeightOf(frame)) / 2));
}

HRESULT CKivWindow::Drag(short mode) {
    if (!window_) return E_HANDLE;
    if (mode < 0 || mode > WMSZ_BOTTOMRIGHT) return DISP_E_TYPEMISMATCH;
    POINT cursor{};
    GetCursorPos(&cursor);
    SendMessageA(window_, WM_SYSCOMMAND, mode == 0 ? SC_MOVE | HTCAPTION : SC_SIZE | mode,
                 MAKELPARAM(cursor.x, cursor.y));
    return S_OK;
}

HRESULT CKivWindow::Focus() {
    SetForegroundWindow(window());
    SetFocus(window_);
    return S_OK;
}

HRESULT CKivWindow::isClosed(VariantBool* closed) {
    return Answer(!window_, closed);
}

HRESULT CKivWindow::isActived(VariantBool* active) {
    return Answer(window() == GetForegroundWindow(), active);
}

HRESULT CKivWindow::MoveTo(short x, short y) {
    return Place({x, y, x, y}, SWP_NOSIZE);
}

HRESULT CKivWindow::MoveWindow(short x, short y, short width, short height) {
    return Place({x, y, x + width, y + height}, 0);
}

HRESULT CKivWindow::ResizeTo(short width, short height) {
    return Place({0, 0, width, height}, SWP_NOMOVE);
}

HRESULT CKivWindow::SetTransparentMask(BSTR image, short left_y, short top_x, short right_y, short bottom_x) {
    if (!window_) return E_HANDLE;
    if (ViewOf(image).empty()) {
        mask_.reset();
        SetWindowRgn(window_, nullptr, TRUE);
        return S_OK;
    }
    Mask mask = LoadMask(ViewOf(image));
    mask_.reset();
    put_Border(kVariantFalse);
    put_ScrollBar(kVariantFalse);
    if (left_y && top_x && right_y && bottom_x) mask_.emplace(mask, StretchLines{left_y, top_x, right_y, bottom_x});
    // This is also what the parts make at the picture's own size, which the window may have already.
    std::move(mask.opaque).GiveTo(window());
    return Place({0, 0, mask.size.cx, mask.size.cy}, SWP_NOMOVE | SWP_NOREDRAW);
}

HRESULT CKivWindow::SetMinTrackSize(short width, short height) {
    min_track_size_ = {width, height};
    return S_OK;
}

HRESULT CKivWindow::SetMaxTrackSize(short width, short height) {
    max_track_size_ = {width, height};
    return S_OK;
}

}  // namespace tavrix
