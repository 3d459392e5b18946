#pragma once

#include <string_view>
#include <utility>

#include "platform/bytes.h"
#include "platform/win32.h"

namespace tavrix {

// All characters of an automation string, zeros included; a null string is empty.
inline std::wstring_view ViewOf(BSTR text) {
    return text ? std::wstring_view(text, SysStringLen(text)) : std::wstring_view(L"");
}

// Owns an automation string. Running out of memory throws std::bad_alloc.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(std::wstring_view text);
    Bstr(Bstr&& other) noexcept : text_(other.Detach()) {}
    Bstr& operator=(Bstr&& other) noexcept {
        std::swap(text_, other.text_);
        return *this;
    }
    ~Bstr() { SysFreeString(text_); }

    // A string of exactly these bytes, even an odd number of them.
    static Bstr FromBytes(ByteSpan bytes);

    BSTR get() const { return text_; }
    std::wstring_view view() const { return ViewOf(text_); }

    // For a function that answers a string through a pointer.
    BSTR* Put() {
        *this = Bstr();
        return &text_;
    }

    [[nodiscard]] BSTR Detach() { return std::exchange(text_, nullptr); }

private:
    BSTR text_ = nullptr;
};

// Narrow text, in the thread's code page, as an automation string.
Bstr MultiByteToBstr(std::string_view text);

// Answers a copy of the text through a member's out-parameter.
HRESULT ReturnString(std::wstring_view text, BSTR* out) noexcept;

}  // namespace tavrix
