// The two ways to fail: a COM status that is returned, and an exception that the next COM boundary turns into one.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "platform/win32.h"

#define RETURN_IF_FAILED(expression)                                                                 \
    do {                                                                                             \
        if (const HRESULT failed_status = (expression); FAILED(failed_status)) return failed_status; \
    } while (false)

namespace tavrix {

constexpr HRESULT Win32Status(DWORD error) {
    return error == ERROR_SUCCESS ? S_OK : MAKE_HRESULT(SEVERITY_ERROR, FACILITY_WIN32, error & 0xFFFF);
}

constexpr bool IsWin32Failure(HRESULT status) {
    return FAILED(status) && HRESULT_FACILITY(status) == FACILITY_WIN32;
}

inline constexpr HRESULT kEndOfFile = Win32Status(ERROR_HANDLE_EOF);

// The error code of every failure that the system reports to a script with a text of its own.
inline constexpr WORD kScriptErrorCode = 0x4005;

// The status for the calling thread's last platform error. Always a failure, even if no error was recorded.
HRESULT LastErrorStatus();

// S_OK, or the last error, for the result of a platform call that answers a BOOL.
inline HRESULT StatusOf(BOOL succeeded) {
    return succeeded ? S_OK : LastErrorStatus();
}

// The system's own text for a status, in the user's language; empty when it has none.
std::wstring SystemMessage(HRESULT status);

// A failure that is fully described by its status.
class StatusError : public std::exception {
public:
    explicit StatusError(HRESULT status) : status_(status) {}

    HRESULT status() const { return status_; }

private:
    HRESULT status_;
};

// A failure with a text for the script. Narrow text is in the thread's code page.
class DispatchError : public std::exception {
public:
    explicit DispatchError(std::wstring description, WORD code = kScriptErrorCode)
        : description_(std::move(description)), code_(code) {}
    explicit DispatchError(std::string_view description);

    const std::wstring& description() const { return description_; }
    WORD code() const { return code_; }

private:
    std::wstring description_;
    WORD code_;
};

inline void ThrowIfFailed(HRESULT status) {
    if (FAILED(status)) throw StatusError(status);
}

// Inside a catch block: the status that stands for the exception being handled.
HRESULT CaughtStatus() noexcept;

// Runs an action that answers a status, at a boundary that no exception may cross.
template <typename Action>
HRESULT CatchStatus(Action&& action) noexcept {
    try {
        return std::forward<Action>(action)();
    } catch (...) {
        return CaughtStatus();
    }
}

// Runs one piece of a thread's work whose failure nobody is there to hear of, and must not end the thread.
template <typename Action>
void RunIsolated(const Action& action) noexcept {
    CatchStatus([&] {
        action();
        return S_OK;
    });
}

}  // namespace tavrix
