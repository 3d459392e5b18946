/*
 * Joins two script objects by a crossed pair of buffers: what one end holds as outgoing is the
 * other's incoming. Open makes the pair and hands out the second end, and DeviceRead and
 * DeviceWrite then wait inside the buffers. Each of them first copies the shared pointer, so the
 * buffer outlives a Close or a new Open on another thread.
 */
#include "storage/streams/pipe_line.h"

namespace tavrix {
namespace {

constexpr LONG kDefaultCapacity = 1024 * 1024;

}  // namespace

const InterfaceRow kPipeLineMembers[] = {
    Method<&IPipeLine::Open>(L"Open", 0x65, Default(kDefaultCapacity)),
    Get<&IPipeLine::get_dataAvailable>(L"dataAvailable", 0x66),
};

CKivTypeInfo IPipeLine::type_info(kIid, L"IPipeLine", kPipeLineMembers, &IBaseStream::type_info);

HRESULT CKivPipeLine::Open(LONG capacity, IDispatch** other_end) {
    // The capacity counts bytes for each direction, in whole blocks: 1 gives 1024. With 0 there
    // would be no block at all, and a write would wait until the pipe is closed.
    if (capacity < 1) return E_INVALIDARG;
    const auto incoming = std::make_shared<PipeBuffer>(capacity);
    const auto outgoing = std::make_shared<PipeBuffer>(capacity);
    const auto other = MakeObject<CKivPipeLine>();
    // An end that shared the buffers held before keeps them as they are.
    buffers_.Set({incoming, outgoing});
    other->buffers_.Set({outgoing, incoming});
    return ReturnObject(other, other_end);
}

HRESULT CKivPipeLine::get_dataAvailable(LONG* count) {
    const std::shared_ptr<PipeBuffer> incoming = buffers_.Get().incoming;
    if (!incoming) return E_HANDLE;
    *count = static_cast<LONG>(incoming->available());
    return S_OK;
}

HRESULT CKivPipeLine::Close() {
    Disconnect();
    return CKivBaseStream::Close();
}

HRESULT CKivPipeLine::DeviceRead(void* buffer, ULONG count, ULONG* read) {
    const std::shared_ptr<PipeBuffer> incoming = buffers_.Get().incoming;
    if (!incoming) return E_HANDLE;
    *read = static_cast<ULONG>(incoming->Read({static_cast<uint8_t*>(buffer), count}));
    // One read takes at most the rest of one block, so S_FALSE can come with data. For a nonzero
    // count, 0 bytes mean the end.
    return *read == count ? S_OK : S_FALSE;
}

HRESULT CKivPipeLine::DeviceWrite(const void* buffer, ULONG count, ULONG* written) {
    const std::shared_ptr<PipeBuffer> outgoing = buffers_.Get().outgoing;
    if (!outgoing) return E_HANDLE;
    *written = static_cast<ULONG>(outgoing->Write({static_cast<const uint8_t*>(buffer), count}));
    // Write waits for room until all is in, so a short count means that the buffer was closed.
    return *written == count ? S_OK : kEndOfFile;
}

void CKivPipeLine::Disconnect() {
    const Buffers old = buffers_.Exchange({});
    // Exchange left an empty pair, so a second call, such as the destructor's after Close, ends
    // here.
    if (!old.incoming) return;
    // In this order, the other end's writes already fail when its reader sees the end.
    old.incoming->Close();
    old.outgoing->Close();
}

}  // namespace tavrix
