#include "storage/streams/buffered_stream.h"

#include "core/stream_io.h"
#include "platform/text.h"
#include "storage/streams/character_counter.h"

namespace tavrix {

HRESULT BufferedStream::ReadLineText(std::string* line) {
    return Collect(line, [&] { return buffer_.TakeLine(*line); });
}

HRESULT BufferedStream::WriteRawText(std::string_view text) {
    return WriteExact(this, AsBytes(text));
}

HRESULT BufferedStream::WriteTextLine(std::wstring_view text) {
    return WriteRawText(Narrow(text) + "\r\n");
}

HRESULT BufferedStream::Read(void* buffer, ULONG count, ULONG* read) {
    ULONG unwanted;
    ULONG& size = read ? *read : unwanted;
    size = 0;
    if (!buffer) return count == 0 ? S_OK : STG_E_INVALIDPOINTER;
    return busy_.Run([&] {
        RETURN_IF_FAILED(ResolvePendingTerminator());
        if (buffer_.empty()) return DeviceRead(buffer, count, &size);
        size = static_cast<ULONG>(buffer_.Take({static_cast<uint8_t*>(buffer), count}));
        return S_OK;
    });
}

HRESULT BufferedStream::Write(const void* buffer, ULONG count, ULONG* written) {
    ULONG unwanted;
    ULONG& size = written ? *written : unwanted;
    size = 0;
    if (!buffer) return STG_E_INVALIDPOINTER;
    const auto write = [&] { return DeviceWrite(buffer, count, &size); };
    // A port, a pipe or a console reads and writes on two lines of their own, and a write there may wait for the peer.
    if (!device().seeks) return CatchStatus(write);
    return busy_.Run([&] {
        RETURN_IF_FAILED(ReturnToReadPosition());
        return write();
    });
}

HRESULT BufferedStream::Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) {
    return busy_.Run([&] {
        HRESULT status = S_OK;
        if (origin == STREAM_SEEK_CUR && buffer_.has_pending_line_end()) {
            // A device that can't seek says so before a read could wait on it.
            status = AskDevice(E_HANDLE, &IStream::Seek, LARGE_INTEGER{}, STREAM_SEEK_CUR, nullptr);
            if (SUCCEEDED(status)) status = Refill();
        }
        if (origin == STREAM_SEEK_CUR) offset.QuadPart -= static_cast<LONGLONG>(buffer_.available());
        // What was read ahead is gone, whether the device gets to the new place or not.
        buffer_.Clear();
        RETURN_IF_FAILED(status);
        return AskDevice(E_HANDLE, &IStream::Seek, offset, origin, position);
    });
}

HRESULT BufferedStream::SetSize(ULARGE_INTEGER size) {
    return busy_.Run([&] {
        // What was read ahead may be about to be cut off, so it goes back to the device.
        RETURN_IF_FAILED(SeekStream(this, 0, STREAM_SEEK_CUR));
        return AskDevice(E_HANDLE, &IStream::SetSize, size);
    });
}

HRESULT BufferedStream::CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) {
    if (!target) return STG_E_INVALIDPOINTER;
    return CopyStream(target, this, count.QuadPart, read ? &read->QuadPart : nullptr,
                      written ? &written->QuadPart : nullptr);
}

HRESULT BufferedStream::Commit(DWORD flags) {
    return AskDevice(E_NOTIMPL, &IStream::Commit, flags);
}

HRESULT BufferedStream::Revert() {
    return AskDevice(E_NOTIMPL, &IStream::Revert);
}

HRESULT BufferedStream::LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER length, DWORD kind) {
    return AskDevice(E_HANDLE, &IStream::LockRegion, offset, length, kind);
}

HRESULT BufferedStream::UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER length, DWORD kind) {
    return AskDevice(E_HANDLE, &IStream::UnlockRegion, offset, length, kind);
}

HRESULT BufferedStream::Stat(STATSTG* status, DWORD flags) {
    return status ? AskDevice(E_HANDLE, &IStream::Stat, status, flags) : STG_E_INVALIDPOINTER;
}

HRESULT BufferedStream::Clone(IStream** clone) {
    return AskDevice(E_NOTIMPL, &IStream::Clone, clone);
}

HRESULT BufferedStream::DeviceRead(void* buffer, ULONG count, ULONG* read) {
    return AskDevice(E_HANDLE, &IStream::Read, buffer, count, read);
}

HRESULT BufferedStream::DeviceWrite(const void* buffer, ULONG count, ULONG* written) {
    return AskDevice(E_HANDLE, &IStream::Write, buffer, count, written);
}

HRESULT BufferedStream::DeviceEndOfStream(bool* at_end) {
    uint64_t position = 0;
    RETURN_IF_FAILED(SeekStream(this, 0, STREAM_SEEK_CUR, &position));
    STATSTG status{};
    RETURN_IF_FAILED(Stat(&status, STATFLAG_NONAME));
    *at_end = position >= status.cbSize.QuadPart;
    return S_OK;
}

HRESULT BufferedStream::SetDevice(Device device) {
    device.seeks = device.type == StreamType::kDiskFile ||
                   (device.stream && SUCCEEDED(device.stream->Seek({}, STREAM_SEEK_CUR, nullptr)));
    return busy_.Run([&] {
        buffer_.Clear();
        device_.Set(std::move(device));
        return S_OK;
    });
}

HRESULT BufferedStream::IsAtEnd(bool* at_end) {
    *at_end = false;
    return busy_.Run([&] {
        RETURN_IF_FAILED(ResolvePendingTerminator());
        return buffer_.empty() ? DeviceEndOfStream(at_end) : S_OK;
    });
}

HRESULT BufferedStream::ReadCharacters(size_t count, std::string* bytes) {
    CharacterCounter counter = GetThreadCodePage() == CP_UTF8
                                   ? CharacterCounter::ForUtf8(count)
                                   : CharacterCounter::ForDoubleBytes(count, IsThreadLeadByte);
    return Collect(bytes, [&] {
        const size_t taken = counter.Take(buffer_.unread());
        bytes->append(buffer_.unread(), 0, taken);
        buffer_.Consume(taken);
        return counter.done();
    });
}

HRESULT BufferedStream::ReadToEnd(std::string* bytes, size_t limit) {
    return Collect(bytes, [&] {
        if (buffer_.available() > limit - bytes->size()) throw StatusError(DISP_E_OVERFLOW);
        bytes->append(buffer_.unread());
        buffer_.Consume(buffer_.available());
        return false;
    });
}

// Answers S_FALSE at the end of the data.
HRESULT BufferedStream::Refill() {
    const std::span<uint8_t> room = buffer_.space();
    ULONG read = 0;
    RETURN_IF_FAILED(DeviceRead(room.data(), static_cast<ULONG>(room.size()), &read));
    buffer_.SetReceived(read);
    return read > 0 ? S_OK : S_FALSE;
}

HRESULT BufferedStream::ResolvePendingTerminator() {
    return buffer_.has_pending_line_end() ? Refill() : S_OK;
}

// The device's own position is ahead of where its reader stands by what was read ahead.
HRESULT BufferedStream::ReturnToReadPosition() {
    if (buffer_.empty() && !buffer_.has_pending_line_end()) return S_OK;
    return SeekStream(this, 0, STREAM_SEEK_CUR);
}

HRESULT BufferedStream::Collect(std::string* bytes, const std::function<bool()>& take) {
    bytes->clear();
    return busy_.Run([&] {
        while (!take()) {
            const HRESULT status = Refill();
            if (status == S_OK) continue;
            if (bytes->empty()) return FAILED(status) ? status : kEndOfFile;
            // Silence is the only end that a port's data has.
            return FAILED(status) && status != Win32Status(ERROR_TIMEOUT) ? status : S_OK;
        }
        return S_OK;
    });
}

}  // namespace tavrix
