// Narrow and wide text. Narrow text is in the calling thread's code page unless another is named; a thread starts with
// 0, the system's ANSI code page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/scope.h"
#include "platform/win32.h"

namespace tavrix {

UINT GetThreadCodePage();
void SetThreadCodePage(UINT code_page);

// Answers the previous code page. A new one of 0 changes nothing.
UINT SwapThreadCodePage(UINT code_page);

// Puts an object's own code page in force until the scope ends; 0 leaves the thread's.
class [[nodiscard]] ScopedCodePage : NonCopyable {
public:
    explicit ScopedCodePage(UINT code_page) : previous_(SwapThreadCodePage(code_page)) {}
    ~ScopedCodePage() { SetThreadCodePage(previous_); }

private:
    UINT previous_;
};

// Whether the platform can convert with this code page.
bool IsKnownCodePage(UINT code_page);

// Whether the byte begins a double-byte character.
bool IsThreadLeadByte(unsigned char byte);

// Zero characters are converted like any other. An unknown code page gives empty text. A character that a code
// page lacks becomes "?", never a look-alike: a full-width "<" or "\" must not turn into markup or a separator after
// the text has been checked.
std::wstring Widen(std::string_view text, UINT code_page = GetThreadCodePage());
std::string Narrow(std::wstring_view text, UINT code_page = GetThreadCodePage());

// When the bytes begin with the UTF-16LE signature FF FE, the text that follows it.
std::optional<std::wstring> DecodeSignedUtf16(std::string_view bytes);

// Lower case for every letter, not only the ASCII ones; no half of a double-byte character is taken for a letter.
std::wstring LowerCase(std::wstring_view text);
std::string LowerCase(std::string_view text);

// The last place of an ASCII character that is not the second half of a double-byte character, or npos.
size_t FindLastCharacter(std::string_view text, char wanted);

}  // namespace tavrix
