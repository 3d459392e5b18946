#include "host/service/service_window.h"

#include "host/script/script_site.h"
#include "platform/resource_ids.h"
#include "platform/windows_family.h"

namespace tavrix {
namespace {

constexpr UINT kChangeIconMessage = WM_USER + 1;
constexpr UINT kShowMenuMessage = WM_USER + 2;
constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickMilliseconds = 50;
constexpr WORD kSeparatorBit = 0x8000;

// Windows 9x ends every other process when its user logs off.
void OutliveLogOff() {
    constexpr DWORD kSimpleService = 1;
    using Register = DWORD(WINAPI*)(DWORD, DWORD);
    if (const auto function = FindFunction<Register>(GetModuleHandleA("kernel32.dll"), "RegisterServiceProcess")) {
        function(0, kSimpleService);
    }
}

}  // namespace

HWND ServiceWindow::Find(const std::string& name) {
    return name.empty() ? nullptr : FindWindowA(name.c_str(), nullptr);
}

void ServiceWindow::Run() {
    const std::string name = settings_.name.Get();
    if (name.empty()) throw StatusError(Win32Status(ERROR_INVALID_NAME));
    if (window_ || Find(name)) return;
    status_.Report(SERVICE_START_PENDING);
    if (IsWindows9x()) OutliveLogOff();

    WNDCLASSA window_class{};
    window_class.lpfnWndProc = WindowProc;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = name.c_str();
    if (!RegisterClassA(&window_class)) throw StatusError(LastErrorStatus());
    const ScopeExit unregister([&] { UnregisterClassA(name.c_str(), window_class.hInstance); });
    if (!CreateWindowExA(0, name.c_str(), settings_.Title().c_str(), WS_POPUP | WS_SYSMENU, 0, 0, 0, 0, nullptr,
                         nullptr, window_class.hInstance, this)) {
        throw StatusError(LastErrorStatus());
    }

    status_.Report(SERVICE_RUNNING);
    if (stop_.is_asked()) OnCommand(kStop);
    // The window is looked at as well, since a loop inside an event may have taken the WM_QUIT.
    for (MSG message; window_ && GetMessageA(&message, nullptr, 0, 0) > 0;) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (window_) SendMessageA(window_, WM_CLOSE, 0, 0);
    // Nor may one be left for the next loop on this thread.
    MSG quit;
    PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);

    stop_.TakeUp();
    stop_.Forget();
    status_.Report(SERVICE_STOP_PENDING);
    RaiseEvent(L"OnServiceStop");
}

void ServiceWindow::OnIconChanged() const {
    if (const HWND window = window_) PostMessageA(window, kChangeIconMessage, 0, 0);
}

void ServiceWindow::OnControl(DWORD code) {
    if (code == kStop) stop_.Ask();
    // Posted, since the manager waits for its handler, and a script busy in an event would keep it for ever.
    if (const HWND window = window_) PostMessageA(window, WM_COMMAND, code, 0);
}

void ServiceWindow::AppendCommand(WORD id, const std::wstring& text) {
    has_own_commands_ = true;
    if (id & kSeparatorBit) return InsertItem(MF_SEPARATOR);
    if (id == kDefault || id >= kFirstFree) InsertItem(MF_STRING, id, text.c_str());
    if (id == kDefault) SetMenuDefaultItem(GetSystemMenu(window_, FALSE), kDefault, FALSE);
}

LRESULT CALLBACK ServiceWindow::WindowProc(HWND window, UINT message, WPARAM word, LPARAM detail) {
    auto* self = reinterpret_cast<ServiceWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_CREATE) {
        self = static_cast<ServiceWindow*>(reinterpret_cast<CREATESTRUCTA*>(detail)->lpCreateParams);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->window_ = window;
    }
    const auto handle = [&] { return self->Handle(message, word, detail) ? S_OK : S_FALSE; };
    return self && self->window_ && CatchStatus(handle) == S_OK ? 0 : DefWindowProcA(window, message, word, detail);
}

bool ServiceWindow::Handle(UINT message, WPARAM word, LPARAM detail) {
    switch (message) {
        case WM_CREATE:
            OnCreate();
            return true;
        case WM_DESTROY:
            tray_.reset();
            window_ = nullptr;
            PostQuitMessage(0);
            return true;
        case WM_COMMAND:
        case WM_SYSCOMMAND:
            OnCommand(LOWORD(word));
            return true;
        case WM_TIMER:
            OnTimer();
            return true;
        case TrayIcon::kMouseMessage:
            OnTrayRequest(tray_->OnMouse(static_cast<UINT>(detail)));
            return true;
        case kChangeIconMessage:
            WithIcon(&TrayIcon::Change);
            return true;
        case kShowMenuMessage:
            TrackPopupMenu(GetSystemMenu(window_, FALSE), TPM_RIGHTALIGN | TPM_BOTTOMALIGN | TPM_RIGHTBUTTON,
                           tray_->click_point().x, tray_->click_point().y, 0, window_, nullptr);
            return true;
        default:
            return false;
    }
}

void ServiceWindow::OnCreate() {
    tray_.emplace(window_, settings_.Title());
    const HMENU menu = GetSystemMenu(window_, FALSE);
    for (int position = GetMenuItemCount(menu) - 1; position >= 0; --position) {
        if (GetMenuItemID(menu, position) != SC_CLOSE) DeleteMenu(menu, position, MF_BYPOSITION);
    }

    has_own_commands_ = false;
    RaiseEvent(L"OnServiceStart");
    if (!has_own_commands_) {
        InsertItem(MF_STRING | MF_GRAYED | MF_DISABLED, kResume, L"开启服务");
        InsertItem(MF_STRING, kPause, L"暂停服务");
        InsertItem(MF_SEPARATOR);
        InsertItem(MF_STRING, kRestart, L"重新启动服务");
    }
    InsertItem(MF_SEPARATOR);

    ScheduleTimerEvent();
    SetTimer(window_, kTickTimer, kTickMilliseconds, nullptr);
    PostMessageA(window_, WM_TIMER, kTickTimer, 0);
}

void ServiceWindow::OnCommand(WORD id) {
    switch (id) {
        case kPause:
            return OnServicePause();
        case kResume:
            return OnServiceResume();
        case kRestart:
            wants_restart_ = true;
            [[fallthrough]];
        case kStop:
        case SC_CLOSE:
            PostMessageA(window_, WM_CLOSE, 0, 0);
            return;
        default:
            if (const auto site = CKivScriptSite::Current()) CloseUnlessZero(site->FireServiceCommand(id));
    }
}

void ServiceWindow::OnTimer() {
    if (settings_.tray_icon) {
        WithIcon(&TrayIcon::Show);
        OnTrayRequest(tray_->CheckPendingClick());
    } else {
        tray_->Hide();
    }

    const bool is_due = settings_.timer_milliseconds > 0 && std::chrono::steady_clock::now() >= next_timer_event_;
    if (!is_due || in_timer_event_ || status_.state() != SERVICE_RUNNING) return;
    const ScopedValue in_event(in_timer_event_, true);
    ScheduleTimerEvent();
    RaiseEvent(L"OnServiceTimer");
}

void ServiceWindow::OnTrayRequest(TrayIcon::Request request) {
    if (request == TrayIcon::Request::kDefaultCommand) PostMessageA(window_, WM_COMMAND, kDefault, 0);
    if (request != TrayIcon::Request::kMenu) return;
    // Else the menu would stay open when the user clicks elsewhere.
    SetForegroundWindow(window_);
    PostMessageA(window_, kShowMenuMessage, 0, 0);
}

void ServiceWindow::OnServicePause() {
    if (status_.state() != SERVICE_RUNNING) return;
    status_.Report(SERVICE_PAUSE_PENDING);
    RaiseEvent(L"OnServicePause");
    OfferPause(false);
    status_.Report(SERVICE_PAUSED);
}

void ServiceWindow::OnServiceResume() {
    if (status_.state() != SERVICE_PAUSED) return;
    status_.Report(SERVICE_CONTINUE_PENDING);
    RaiseEvent(L"OnServiceResume");
    OfferPause(true);
    status_.Report(SERVICE_RUNNING);
}

void ServiceWindow::RaiseEvent(const wchar_t* function) {
    if (const auto site = CKivScriptSite::Current()) CloseUnlessZero(site->FireServiceEvent(function));
}

void ServiceWindow::CloseUnlessZero(LONG event_result) const {
    if (event_result != 0 && window_) PostMessageA(window_, WM_CLOSE, 0, 0);
}

void ServiceWindow::InsertItem(UINT flags, WORD id, const wchar_t* text) const {
    CallNarrowOrWide(InsertMenuA, InsertMenuW, GetSystemMenu(window_, FALSE), SC_CLOSE, MF_BYCOMMAND | flags, id, text);
}

void ServiceWindow::OfferPause(bool pause_rather_than_resume) const {
    const HMENU menu = GetSystemMenu(window_, FALSE);
    EnableMenuItem(menu, kPause, pause_rather_than_resume ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(menu, kResume, pause_rather_than_resume ? MF_GRAYED : MF_ENABLED);
}

void ServiceWindow::ScheduleTimerEvent() {
    next_timer_event_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings_.timer_milliseconds);
}

void ServiceWindow::WithIcon(void (TrayIcon::*action)(HICON)) {
    const std::shared_ptr<const UniqueIcon> icon = settings_.icon.Get();
    std::invoke(action, *tray_, icon ? icon->get() : LoadIconA(GetModuleHandleA(nullptr), kIconResource));
}

}  // namespace tavrix
