#include "platform/status.h"

#include <array>
#include <new>
#include <stdexcept>

#include "platform/ascii.h"
#include "platform/text.h"
#include "platform/windows_family.h"

namespace tavrix {
namespace {

template <typename Char, typename Formatter>
std::basic_string<Char> LookUpMessage(Formatter format, DWORD code) {
    std::array<Char, 1024> text;
    const DWORD length = format(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text.data(), text.size(), nullptr);
    return std::basic_string<Char>(TrimSpace(std::basic_string_view(text.data(), length)));
}

}  // namespace

HRESULT LastErrorStatus() {
    const DWORD error = GetLastError();
    return error == ERROR_SUCCESS ? E_FAIL : Win32Status(error);
}

std::wstring SystemMessage(HRESULT status) {
    const auto code = static_cast<DWORD>(IsWin32Failure(status) ? HRESULT_CODE(status) : status);
    if (IsWindows9x()) return Widen(LookUpMessage<char>(FormatMessageA, code), CP_ACP);
    return LookUpMessage<wchar_t>(FormatMessageW, code);
}

DispatchError::DispatchError(std::string_view description) : DispatchError(Widen(description)) {}

HRESULT CaughtStatus() noexcept {
    try {
        throw;
    } catch (const StatusError& error) {
        return error.status();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::length_error&) {
        return E_OUTOFMEMORY;
    } catch (const DispatchError&) {
        return E_FAIL;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

}  // namespace tavrix
