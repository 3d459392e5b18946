#pragma once

#include "platform/unique_handle.h"
#include "storage/files/file_source.h"

namespace tavrix {

// A file on disk.
class CKivSafeFile : public SourceFile {
public:
    // For reading, while others may read and write. Null when the path names no file that can be opened, with the
    // thread's last error saying why.
    static std::unique_ptr<CKivSafeFile> OpenForReading(const std::wstring& path);
    // A new file for reading and writing, of this process alone, that vanishes when it is closed. Null when none can be
    // made.
    static std::unique_ptr<CKivSafeFile> CreateTemporary();

    explicit CKivSafeFile(UniqueHandle handle) : handle_(std::move(handle)) {}

    HANDLE handle() const { return handle_.get(); }

    size_t Read(std::span<uint8_t> buffer) override;
    void Write(ByteSpan bytes) override;
    uint64_t Seek(int64_t offset, STREAM_SEEK origin = STREAM_SEEK_SET) override;
    uint64_t GetLength() const override;
    std::chrono::sys_seconds GetFileTime() const override;

private:
    UniqueHandle handle_;
};

}  // namespace tavrix
