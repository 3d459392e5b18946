#include "core/temp_stream.h"

#include "platform/status.h"
#include "platform/temp_file.h"

namespace tavrix {
namespace {

constexpr DWORD kMemoryStreamType = 3;

}  // namespace

HRESULT CKivTempStream::Read(void* buffer, ULONG count, ULONG* read) {
    if (!buffer) return STG_E_INVALIDPOINTER;
    ScopedLock lock(lock_);
    const uint32_t start = position_;
    const ScopeExit report([&] {
        if (read) *read = position_ - start;
    });

    std::span rest(static_cast<uint8_t*>(buffer), count);
    position_ += memory_.Read(position_, rest);
    rest = rest.subspan(position_ - start);
    if (!rest.empty() && position_ < size()) {
        DWORD from_file = 0;
        RETURN_IF_FAILED(SeekFile(position_));
        RETURN_IF_FAILED(StatusOf(ReadFile(file_.get(), rest.data(), rest.size(), &from_file, nullptr)));
        position_ += from_file;
    }
    return position_ - start == count ? S_OK : S_FALSE;
}

HRESULT CKivTempStream::Write(const void* buffer, ULONG count, ULONG* written) {
    if (!buffer) return STG_E_INVALIDPOINTER;
    ScopedLock lock(lock_);
    const uint32_t start = position_;
    const HRESULT status = CatchStatus([&] { return WriteAtPosition({static_cast<const uint8_t*>(buffer), count}); });
    if (written) *written = position_ - start;
    return status;
}

HRESULT CKivTempStream::Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) {
    if (origin > STREAM_SEEK_END) return STG_E_INVALIDFUNCTION;
    ScopedLock lock(lock_);
    const uint32_t base = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? position_ : size();
    uint32_t target = 0;
    if (__builtin_add_overflow(base, offset.QuadPart, &target)) return DISP_E_OVERFLOW;
    position_ = target;
    if (position) position->QuadPart = target;
    return S_OK;
}

HRESULT CKivTempStream::SetSize(ULARGE_INTEGER size) {
    if (size.HighPart != 0) return DISP_E_OVERFLOW;
    ScopedLock lock(lock_);
    return CatchStatus([&] {
        if (size.LowPart <= memory_limit_) {
            memory_.Resize(size.LowPart);
            file_.Reset();
            file_size_ = 0;
            return S_OK;
        }
        RETURN_IF_FAILED(Spill());
        RETURN_IF_FAILED(SeekFile(size.LowPart));
        RETURN_IF_FAILED(StatusOf(SetEndOfFile(file_.get())));
        file_size_ = size.LowPart - memory_limit_;
        return S_OK;
    });
}

HRESULT CKivTempStream::Stat(STATSTG* status, DWORD) {
    if (!status) return STG_E_INVALIDPOINTER;
    ScopedLock lock(lock_);
    *status = {};
    status->type = kMemoryStreamType;
    status->cbSize.QuadPart = size();
    return S_OK;
}

HRESULT CKivTempStream::Spill() {
    if (file_) return S_OK;
    UniqueHandle file;
    RETURN_IF_FAILED(CreateTemporaryFile(GENERIC_READ | GENERIC_WRITE, 0, nullptr, 0, &file));
    memory_.Resize(memory_limit_);
    file_ = std::move(file);
    return S_OK;
}

HRESULT CKivTempStream::SeekFile(uint32_t position) {
    const LARGE_INTEGER offset{.QuadPart = position - memory_limit_};
    return StatusOf(SetFilePointerEx(file_.get(), offset, nullptr, FILE_BEGIN));
}

HRESULT CKivTempStream::WriteAtPosition(ByteSpan bytes) {
    if (bytes.size() > UINT32_MAX - position_) return DISP_E_OVERFLOW;
    if (position_ < memory_limit_) {
        const ByteSpan fitting = bytes.first(std::min<size_t>(bytes.size(), memory_limit_ - position_));
        memory_.Write(position_, fitting);
        position_ += fitting.size();
        bytes = bytes.subspan(fitting.size());
    }
    if (bytes.empty()) return S_OK;

    DWORD written = 0;
    RETURN_IF_FAILED(Spill());
    RETURN_IF_FAILED(SeekFile(position_));
    RETURN_IF_FAILED(StatusOf(WriteFile(file_.get(), bytes.data(), bytes.size(), &written, nullptr)));
    position_ += written;
    file_size_ = std::max(file_size_, position_ - memory_limit_);
    return S_OK;
}

}  // namespace tavrix
