#pragma once

#include <functional>
#include <string>

#include "core/line_buffer.h"
#include "core/object_base.h"
#include "storage/streams/busy_lock.h"
#include "storage/streams/handle_stream.h"

namespace tavrix {

enum class StreamType : DWORD { kDiskFile = 1, kOther = 2, kMemory = 3 };

// What CKivBaseStream is to C++: an IStream over a device, from which lines and characters can be read as well. A
// thread that reads, seeks or closes while another does gets ERROR_BUSY at once, and so does one that writes to a
// device with one position for reading and writing.
//
// The device is an inner stream, set with SetDevice. A class that has none overrides the three device operations.
class BufferedStream : public WithFace<CKivObjectBase, IStream, ISequentialStream> {
public:
    IStream* stream() { return this; }

    // The next line, unconverted and without its end; kEndOfFile when there is none.
    HRESULT ReadLineText(std::string* line);

    HRESULT WriteRawText(std::string_view text);

    // The text in the thread's code page, then CR LF.
    HRESULT WriteTextLine(std::wstring_view text);

    STDMETHODIMP Read(void* buffer, ULONG count, ULONG* read) override;
    STDMETHODIMP Write(const void* buffer, ULONG count, ULONG* written) override;
    STDMETHODIMP Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) override;
    STDMETHODIMP SetSize(ULARGE_INTEGER size) override;
    STDMETHODIMP CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override;
    STDMETHODIMP Commit(DWORD flags) override;
    STDMETHODIMP Revert() override;
    STDMETHODIMP LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER length, DWORD kind) override;
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER length, DWORD kind) override;
    STDMETHODIMP Stat(STATSTG* status, DWORD flags) override;
    STDMETHODIMP Clone(IStream** clone) override;

protected:
    struct Device {
        ComPtr<IStream> stream = nullptr;
        StreamType type = StreamType::kOther;
        HANDLE handle = nullptr;  // Owned by the stream.
        // Set by SetDevice: whether reading and writing share one position, which reading ahead must not move.
        bool seeks = false;
    };

    // The counts are never null and start at zero. A read of no bytes is the end of the data. These may throw.
    virtual HRESULT DeviceRead(void* buffer, ULONG count, ULONG* read);
    virtual HRESULT DeviceWrite(const void* buffer, ULONG count, ULONG* written);
    virtual HRESULT DeviceEndOfStream(bool* at_end);

    // A copy, which keeps the device open whatever another thread does meanwhile.
    Device device() const { return device_.Get(); }

    // Drops the old device with what was read ahead of it.
    HRESULT SetDevice(Device device);

    HRESULT IsAtEnd(bool* at_end);

    // The bytes of `count` characters of the thread's code page, or as many as there are; kEndOfFile for none.
    HRESULT ReadCharacters(size_t count, std::string* bytes);

    // Everything until the device ends; kEndOfFile for nothing, DISP_E_OVERFLOW for more than `limit` bytes.
    HRESULT ReadToEnd(std::string* bytes, size_t limit);

private:
    // These need the busy lock.
    HRESULT Refill();
    HRESULT ResolvePendingTerminator();
    HRESULT ReturnToReadPosition();

    // Lets `take` move bytes from the buffer to `bytes` until it answers true or the device ends.
    HRESULT Collect(std::string* bytes, const std::function<bool()>& take);

    template <typename Member, typename... Arguments>
    HRESULT AskDevice(HRESULT without_device, Member member, Arguments... arguments) const {
        const ComPtr<IStream> inner = device().stream;
        return inner ? (inner.get()->*member)(arguments...) : without_device;
    }

    Guarded<Device> device_;
    StreamBusyLock busy_;
    LineBuffer buffer_{/*capacity=*/1024};
};

}  // namespace tavrix
