#pragma once

#include <memory>

#include "storage/streams/base_stream.h"
#include "storage/streams/pipe_buffer.h"

namespace tavrix {

struct IPipeLine : IDispatch {
    static constexpr IID kIid = InterfaceId("IBPipeLine");
    static CKivTypeInfo type_info;

    STDMETHOD(Open)(LONG capacity, IDispatch** other_end) = 0;
    STDMETHOD(get_dataAvailable)(LONG* count) = 0;
};

// "Tavrix.PipeLine": one end of a pipe between two threads. When an end is closed or destroyed, the other one reads
// what is left; after that its reads, and at once its writes, end with kEndOfFile. An end that is opened anew lets go
// of its old buffers without closing them, so its old peer goes on as before, with no one at the other side.
class CKivPipeLine : public Scriptable<IPipeLine, CKivBaseStream> {
public:
    static constexpr CLSID kClassId = ClassId("BPipeLine");

    CLSID class_id() const override { return kClassId; }

    STDMETHODIMP Open(LONG capacity, IDispatch** other_end) override;
    STDMETHODIMP get_dataAvailable(LONG* count) override;
    STDMETHODIMP Close() override;

protected:
    ~CKivPipeLine() override { Disconnect(); }

    HRESULT DeviceRead(void* buffer, ULONG count, ULONG* read) override;
    HRESULT DeviceWrite(const void* buffer, ULONG count, ULONG* written) override;
    HRESULT DeviceEndOfStream(bool*) override { return E_NOTIMPL; }

private:
    struct Buffers {
        std::shared_ptr<PipeBuffer> incoming;
        std::shared_ptr<PipeBuffer> outgoing;
    };

    void Disconnect();

    Guarded<Buffers> buffers_;
};

}  // namespace tavrix
