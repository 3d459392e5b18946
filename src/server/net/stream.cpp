#include "server/net/stream.h"

namespace tavrix {
namespace {

// Runs an operation that answers a number which the caller may not want.
template <typename Number, typename Operation>
HRESULT WithOptionalResult(Number* out, Operation operation) {
    Number number = 0;
    const HRESULT status = CatchStatus([&] { return operation(&number); });
    if (out) *out = number;
    return status;
}

}  // namespace

HRESULT CKivStream::Read(void* buffer, ULONG size, ULONG* read) {
    return WithOptionalResult(read, [&](ULONG* count) { return OnRead({static_cast<uint8_t*>(buffer), size}, count); });
}

HRESULT CKivStream::Write(const void* bytes, ULONG size, ULONG* written) {
    return WithOptionalResult(written, [&](ULONG* count) {
        return OnWrite({static_cast<const uint8_t*>(bytes), size}, count);
    });
}

HRESULT CKivStream::Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) {
    return WithOptionalResult(position ? &position->QuadPart : nullptr,
                              [&](uint64_t* reached) { return OnSeek(offset.QuadPart, origin, reached); });
}

}  // namespace tavrix
