#include "library/text/raw_deflate.h"

#include <zlib.h>

#include <array>

#include "core/stream_io.h"
#include "platform/scope.h"
#include "platform/status.h"

namespace tavrix {
namespace {

constexpr size_t kBlockSize = 16384;
constexpr int kMemoryLevel = 8;

// Runs zlib over the whole input until it stops, and answers why in `reason`.
HRESULT Drain(z_stream& zlib, int (*step)(z_stream*, int), int flush, ByteSpan input, IStream* output, int* reason) {
    zlib.next_in = const_cast<Bytef*>(input.data());
    zlib.avail_in = static_cast<uInt>(input.size());
    std::array<uint8_t, kBlockSize> block;
    do {
        zlib.next_out = block.data();
        zlib.avail_out = block.size();
        *reason = step(&zlib, flush);
        RETURN_IF_FAILED(WriteExact(output, {block.data(), zlib.next_out}));
    } while (*reason == Z_OK);
    return S_OK;
}

}  // namespace

HRESULT DeflateBytes(ByteSpan bytes, IStream* output) {
    z_stream zlib{};
    if (deflateInit2(&zlib, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
        return E_OUTOFMEMORY;
    }
    const ScopeExit end([&] { deflateEnd(&zlib); });
    int reason;
    RETURN_IF_FAILED(Drain(zlib, deflate, Z_FINISH, bytes, output, &reason));
    return reason == Z_STREAM_END ? S_OK : E_OUTOFMEMORY;
}

HRESULT InflateBytes(ByteSpan bytes, IStream* output) {
    z_stream zlib{};
    if (inflateInit2(&zlib, -MAX_WBITS) != Z_OK) return E_OUTOFMEMORY;
    const ScopeExit end([&] { inflateEnd(&zlib); });
    int reason;
    RETURN_IF_FAILED(Drain(zlib, inflate, Z_NO_FLUSH, bytes, output, &reason));
    if (reason == Z_STREAM_END || reason == Z_BUF_ERROR) return S_OK;
    return reason == Z_MEM_ERROR ? E_OUTOFMEMORY : E_INVALIDARG;
}

}  // namespace tavrix
