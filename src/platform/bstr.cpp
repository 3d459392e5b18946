#include "platform/bstr.h"

#include <climits>
#include <new>

#include "platform/status.h"
#include "platform/text.h"

namespace tavrix {

Bstr::Bstr(std::wstring_view text) : Bstr(FromBytes(AsBytes(text))) {}

Bstr Bstr::FromBytes(ByteSpan bytes) {
    Bstr result;
    if (bytes.size() <= INT_MAX) result.text_ = SysAllocStringByteLen(AsText(bytes).data(), bytes.size());
    if (!result.text_) throw std::bad_alloc();
    return result;
}

Bstr MultiByteToBstr(std::string_view text) {
    return Bstr(Widen(text));
}

HRESULT ReturnString(std::wstring_view text, BSTR* out) noexcept {
    if (!out) return E_POINTER;
    return CatchStatus([&] {
        *out = Bstr(text).Detach();
        return S_OK;
    });
}

}  // namespace tavrix
