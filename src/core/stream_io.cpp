#include "core/stream_io.h"

#include <algorithm>
#include <array>
#include <climits>

#include "core/byte_view.h"
#include "platform/status.h"

namespace tavrix {
namespace {

constexpr size_t kCopyBlockSize = 1024;
constexpr size_t kGrowthStep = 64 * 1024;

ULONG OneTransfer(size_t size) {
    return static_cast<ULONG>(std::min<size_t>(size, INT_MAX));
}

}  // namespace

HRESULT ReadExact(IStream* stream, void* buffer, size_t size) {
    for (std::span rest(static_cast<uint8_t*>(buffer), size); !rest.empty();) {
        ULONG read = 0;
        RETURN_IF_FAILED(stream->Read(rest.data(), OneTransfer(rest.size()), &read));
        if (read == 0) return kEndOfFile;
        rest = rest.subspan(read);
    }
    return S_OK;
}

HRESULT ReadExact(IStream* stream, uint64_t size, std::vector<uint8_t>* bytes) {
    bytes->clear();
    while (bytes->size() < size) {
        const size_t held = bytes->size();
        const auto step = static_cast<size_t>(std::min<uint64_t>(size - held, kGrowthStep));
        bytes->resize(held + step);
        RETURN_IF_FAILED(ReadExact(stream, bytes->data() + held, step));
    }
    return S_OK;
}

HRESULT WriteExact(IStream* stream, ByteSpan bytes) {
    while (!bytes.empty()) {
        ULONG written = 0;
        RETURN_IF_FAILED(stream->Write(bytes.data(), OneTransfer(bytes.size()), &written));
        if (written == 0) return STG_E_MEDIUMFULL;
        bytes = bytes.subspan(written);
    }
    return S_OK;
}

HRESULT CopyStream(IStream* target, IStream* source, uint64_t count, uint64_t* read, uint64_t* written) {
    uint64_t total_read = 0;
    uint64_t total_written = 0;
    const ScopeExit report([&] {
        if (read) *read = total_read;
        if (written) *written = total_written;
    });

    std::array<uint8_t, kCopyBlockSize> block;
    while (total_read < count) {
        ULONG size = 0;
        RETURN_IF_FAILED(source->Read(block.data(), std::min<uint64_t>(block.size(), count - total_read), &size));
        if (size == 0) break;
        total_read += size;
        RETURN_IF_FAILED(WriteExact(target, {block.data(), size}));
        total_written += size;
    }
    return S_OK;
}

HRESULT SeekStream(IStream* stream, int64_t offset, STREAM_SEEK origin, uint64_t* position) {
    ULARGE_INTEGER reached{};
    RETURN_IF_FAILED(stream->Seek(LARGE_INTEGER{.QuadPart = offset}, origin, &reached));
    if (position) *position = reached.QuadPart;
    return S_OK;
}

uint64_t GetStreamSize(IStream* stream) {
    STATSTG status{};
    return SUCCEEDED(stream->Stat(&status, STATFLAG_NONAME)) ? status.cbSize.QuadPart : 0;
}

HRESULT StreamToByteArray(IStream* stream, VARIANT* result) {
    const uint64_t size = GetStreamSize(stream);
    if (size > INT_MAX) return E_OUTOFMEMORY;
    ByteView bytes;
    RETURN_IF_FAILED(bytes.Allocate(static_cast<size_t>(size)));
    if (size > 0) {
        RETURN_IF_FAILED(RewindStream(stream));
        RETURN_IF_FAILED(ReadExact(stream, bytes.buffer().data(), bytes.size()));
    }
    return bytes.Detach(result);
}

}  // namespace tavrix
