#include "library/windows/window.h"

#include <atomic>

#include "host/desktop/picture.h"

namespace tavrix {
namespace {

constexpr UINT kRestoreFocusMessage = WM_USER + 1;
constexpr WPARAM kRestoreFocusMark = 7;

std::atomic<unsigned> class_count = 0;

// From the front to the back.
std::vector<HWND> UsableWindowsOfThread() {
    std::vector<HWND> windows;
    for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
        const bool is_ours = GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
        if (is_ours && IsWindowEnabled(window) && IsWindowVisible(window)) windows.push_back(window);
    }
    return windows;
}

// A browser would reload its page for F5, and leave the window for F6.
bool MayBeAccelerator(const MSG& message) {
    const bool is_key = message.message >= WM_KEYDOWN && message.message <= WM_SYSDEADCHAR + 1;
    const bool is_mouse = message.message >= WM_MOUSEMOVE && message.message <= WM_MOUSEWHEEL;
    return is_mouse || (is_key && message.wParam != VK_F5 && message.wParam != VK_F6);
}

}  // namespace

CKivWindow::WindowClass::WindowClass() : name_("Tavrix window class #" + std::to_string(class_count++)) {
    WNDCLASSA description{};
    description.style = CS_DBLCLKS;
    description.lpfnWndProc = WindowProc;
    description.hInstance = GetModuleHandleA(nullptr);
    description.hCursor = LoadCursor(nullptr, IDC_ARROW);
    description.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    description.lpszClassName = name();
    if (!RegisterClassA(&description)) throw StatusError(LastErrorStatus());
}

CKivWindow::WindowClass::~WindowClass() {
    UnregisterClassA(name(), GetModuleHandleA(nullptr));
}

CKivWindow::CKivWindow() : owners_(UsableWindowsOfThread()), icon_(CreateIconFromImage({})) {
    window_ = CreateWindowExA(0, window_class_.name(), nullptr, WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    if (!window_) throw StatusError(LastErrorStatus());
    host_ = MakeObject<ControlHost>(window_);
    // Weak, or the window would keep its own object alive.
    host_->SetExternalDispatch(TryQuery<IDispStub>(unknown()));
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetForegroundWindow(window_);
    SendMessageA(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_.get()));
}

HWND CKivWindow::window() const {
    if (!window_) throw StatusError(E_HANDLE);
    return window_;
}

ControlHost& CKivWindow::host() const {
    if (!window_) throw StatusError(E_HANDLE);
    return *host_;
}

void CKivWindow::SuggestTitle(std::wstring_view text) const {
    if (window_ && title_.empty()) SetWindowTextA(window_, Narrow(text).c_str());
}

void CKivWindow::Destroy() {
    allow_close_ = true;
    if (window_) SendMessageA(window_, WM_CLOSE, 0, 0);
}

HRESULT CKivWindow::Close() {
    allow_close_ = true;
    return StatusOf(PostMessageA(window(), WM_CLOSE, 0, 0));
}

HRESULT CKivWindow::ShowDialog(VARIANT* result) {
    const ComPtr<IUnknown> alive(unknown());
    put_Visible(kVariantTrue);
    dialog_result_ = {};
    Focus();

    const ScopedValue innermost(CurrentThread().modal_window, this);
    EnableOwners(false);
    RunModalLoop();
    // Those of a window that went while an inner run was modal, or of one whose run a WM_QUIT ended.
    EnableOwners(true);
    return dialog_result_.MoveTo(result);
}

HRESULT CKivWindow::EndDialog(VARIANT result) {
    if (window_ && !IsMissing(result)) dialog_result_ = Variant(result);
    return Close();
}

void CKivWindow::RunModalLoop() const {
    for (MSG message; window_;) {
        if (GetMessageA(&message, nullptr, 0, 0) <= 0) {
            // It is meant for the loops around this one as well.
            return PostQuitMessage(0);
        }
        const auto address = reinterpret_cast<LPARAM>(&message);
        if (MayBeAccelerator(message) && SendMessageA(GetActiveWindow(), kForwardMessage, 0, address)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void CKivWindow::EnableOwners(bool on) const {
    for (const HWND owner : owners_) EnableWindow(owner, on);
}

LRESULT CALLBACK CKivWindow::WindowProc(HWND window, UINT message, WPARAM word, LPARAM detail) {
    auto* self = reinterpret_cast<CKivWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!self) return DefWindowProcA(window, message, word, detail);
    // A page's script may let go of the object in the middle of a message. One that is dying already can't be held.
    const auto alive = ComPtr<IUnknown>::Adopt(self->AddRef() != 0 ? self->unknown() : nullptr);
    std::optional<LRESULT> answer;
    RunIsolated([&] {
        answer = self->ProcessWindowMessage(message, word, detail);
        if (!answer) answer = self->host_->HandleMessage(message, word, detail);
    });
    return answer ? *answer : DefWindowProcA(window, message, word, detail);
}

std::optional<LRESULT> CKivWindow::ProcessWindowMessage(UINT message, WPARAM word, LPARAM detail) {
    switch (message) {
        case WM_CLOSE:
            if (!allow_close_) return 0;
            OnClose();
            break;
        case WM_DESTROY:
            OnDestroy();
            break;
        case WM_SIZE:
            OnSize();
            break;
        case WM_GETMINMAXINFO:
            LimitTracking(*reinterpret_cast<MINMAXINFO*>(detail));
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(word) == WA_INACTIVE) {
                RememberFocus();
                break;
            }
            [[fallthrough]];
        case WM_SETFOCUS:
            PostMessageA(window_, kRestoreFocusMessage, kRestoreFocusMark, 0);
            break;
        case kRestoreFocusMessage:
            if (word == kRestoreFocusMark) RestoreFocus();
            break;
        case WM_SYSCOMMAND:
            if ((word & 0xFFF0) == SC_MINIMIZE) RememberFocus();
            break;
        case WM_SETCURSOR:
            if (PassClickToModalWindow(HIWORD(detail))) return TRUE;
            break;
        case WM_WINDOWPOSCHANGING:
            StayBehindModalWindow(*reinterpret_cast<WINDOWPOS*>(detail));
            return 0;
        case WM_PARENTNOTIFY:
            // A control that is still the host's has ended by itself, as a page does with window.close().
            if (LOWORD(word) == WM_DESTROY && host_->control() &&
                GetParent(reinterpret_cast<HWND>(detail)) == window_) {
                PostMessageA(window_, WM_CLOSE, 0, 0);
            }
            break;
    }
    return std::nullopt;
}

bool CKivWindow::IsCurrentModalWindow() const {
    return CurrentThread().modal_window == this;
}

void CKivWindow::OnClose() {
    // Before the window goes, or another program's would come to the front. While an inner run is modal, its owners
    // stay disabled.
    if (IsCurrentModalWindow() && !owners_.empty()) {
        EnableWindow(owners_.front(), TRUE);
        PostMessageA(owners_.front(), WM_SETFOCUS, 0, 0);
    }
    host_->CloseControl();
}

void CKivWindow::OnDestroy() {
    SetWindowLongPtrA(std::exchange(window_, nullptr), GWLP_USERDATA, 0);
    if (!IsCurrentModalWindow()) return;
    EnableOwners(true);
    owners_.clear();
    // Wakes the modal run.
    PostMessageA(nullptr, WM_NULL, 0, 0);
}

void CKivWindow::OnSize() {
    const RECT area = ClientArea();
    if (mask_ && !IsRectEmpty(&area)) mask_->Compose({area.right, area.bottom}).GiveTo(window_);
}

void CKivWindow::LimitTracking(MINMAXINFO& limits) const {
    limits.ptMinTrackSize = mask_ ? POINT{mask_->size().cx, mask_->size().cy} : min_track_size_;
    if (max_track_size_.x != 0) limits.ptMaxTrackSize.x = max_track_size_.x;
    if (max_track_size_.y != 0) limits.ptMaxTrackSize.y = max_track_size_.y;
}

bool CKivWindow::PassClickToModalWindow(UINT mouse_message) const {
    const CKivWindow* modal = CurrentThread().modal_window;
    const bool is_click = mouse_message > WM_MOUSEMOVE && mouse_message != WM_MOUSEWHEEL;
    if (!is_click || !modal || modal == this || IsWindowEnabled(window_)) return false;
    if (modal->window_ == GetForegroundWindow()) return false;
    SetActiveWindow(modal->window_);
    return true;
}

void CKivWindow::StayBehindModalWindow(WINDOWPOS& change) const {
    if (IsWindowEnabled(window_) || (change.flags & SWP_NOZORDER)) return;
    change.flags |= SWP_NOZORDER;
    const CKivWindow* modal = CurrentThread().modal_window;
    if (modal && modal->window_) PostMessageA(modal->window_, WM_SETFOCUS, 0, 0);
}

void CKivWindow::RememberFocus() {
    if (const HWND focus = GetFocus(); IsChild(window_, focus)) focus_child_ = focus;
}

void CKivWindow::RestoreFocus() {
    if (!IsChild(window_, focus_child_)) focus_child_ = nullptr;
    // Another window may have become active since the message was posted.
    if (focus_child_ && GetActiveWindow() == window_) SetFocus(focus_child_);
}

}  // namespace tavrix
