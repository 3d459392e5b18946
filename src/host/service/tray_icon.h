#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/scope.h"
#include "platform/win32.h"

namespace tavrix {

// A window's icon in the notification area, and the meaning of the clicks on it. It belongs to the window's thread.
class TrayIcon : NonCopyable {
public:
    // The window receives this with the mouse message as its lParam.
    static constexpr UINT kMouseMessage = WM_USER;

    enum class Request { kNothing, kMenu, kDefaultCommand };

    TrayIcon(HWND window, std::string tip) : window_(window), tip_(std::move(tip)) {}
    ~TrayIcon() { Hide(); }

    // Takes a window's icon away, from any thread.
    static void RemoveFrom(HWND window);

    // Adds the icon whenever the desktop shell is a new one, so that calling this regularly outlasts its restarts.
    void Show(HICON icon);
    void Change(HICON icon);
    void Hide();

    Request OnMouse(UINT message);
    // A left click asks for the menu only once it can no longer become a double click, so this is called regularly.
    Request CheckPendingClick();

    POINT click_point() const { return click_point_; }

private:
    void Notify(DWORD action, HICON icon) const;

    const HWND window_;
    const std::string tip_;
    HWND desktop_shell_ = nullptr;
    POINT click_point_{};
    std::optional<std::chrono::steady_clock::time_point> click_deadline_;
    bool in_double_click_ = false;
};

}  // namespace tavrix
