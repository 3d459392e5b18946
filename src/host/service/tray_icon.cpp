#include "host/service/tray_icon.h"

#include <shellapi.h>

namespace tavrix {
namespace {

constexpr UINT kIconId = 32517;
constexpr size_t kMaxTipLength = 63;

NOTIFYICONDATAA RecordFor(HWND window) {
    NOTIFYICONDATAA record{};
    record.cbSize = NOTIFYICONDATAA_V1_SIZE;
    record.hWnd = window;
    record.uID = kIconId;
    return record;
}

}  // namespace

void TrayIcon::RemoveFrom(HWND window) {
    NOTIFYICONDATAA record = RecordFor(window);
    Shell_NotifyIconA(NIM_DELETE, &record);
}

void TrayIcon::Show(HICON icon) {
    const HWND desktop_shell = FindWindowA("progman", nullptr);
    if (std::exchange(desktop_shell_, desktop_shell) != desktop_shell && desktop_shell) Notify(NIM_ADD, icon);
}

void TrayIcon::Change(HICON icon) {
    if (desktop_shell_) Notify(NIM_MODIFY, icon);
}

void TrayIcon::Hide() {
    if (std::exchange(desktop_shell_, nullptr)) RemoveFrom(window_);
}

TrayIcon::Request TrayIcon::OnMouse(UINT message) {
    switch (message) {
        case WM_MOUSEMOVE:
            return CheckPendingClick();
        case WM_LBUTTONUP:
            if (std::exchange(in_double_click_, false)) return Request::kNothing;
            GetCursorPos(&click_point_);
            click_deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(GetDoubleClickTime());
            return Request::kNothing;
        case WM_LBUTTONDBLCLK:
            in_double_click_ = true;
            click_deadline_.reset();
            return Request::kDefaultCommand;
        case WM_RBUTTONUP:
            GetCursorPos(&click_point_);
            click_deadline_.reset();
            return Request::kMenu;
        default:
            return Request::kNothing;
    }
}

TrayIcon::Request TrayIcon::CheckPendingClick() {
    if (!click_deadline_) return Request::kNothing;
    POINT cursor = click_point_;
    GetCursorPos(&cursor);
    const bool has_moved = cursor.x != click_point_.x || cursor.y != click_point_.y;
    if (!has_moved && std::chrono::steady_clock::now() < *click_deadline_) return Request::kNothing;
    click_deadline_.reset();
    return Request::kMenu;
}

void TrayIcon::Notify(DWORD action, HICON icon) const {
    NOTIFYICONDATAA record = RecordFor(window_);
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = kMouseMessage;
    record.hIcon = icon;
    tip_.copy(record.szTip, kMaxTipLength);
    Shell_NotifyIconA(action, &record);
}

}  // namespace tavrix
