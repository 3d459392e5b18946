#include "storage/files/safe_file.h"

#include "platform/file_path.h"
#include "platform/temp_file.h"
#include "platform/windows_family.h"
#include "storage/files/file_time.h"

namespace tavrix {

std::unique_ptr<CKivSafeFile> CKivSafeFile::OpenForReading(const std::wstring& path) {
    if (FAILED(CheckPath(path))) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    UniqueHandle handle(CallNarrowOrWide(CreateFileA, CreateFileW, path.c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle) return nullptr;
    // Names such as "con" and "com1" open a device in every folder.
    if (GetFileType(handle.get()) != FILE_TYPE_DISK) {
        handle.Reset();
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return std::make_unique<CKivSafeFile>(std::move(handle));
}

std::unique_ptr<CKivSafeFile> CKivSafeFile::CreateTemporary() {
    UniqueHandle handle;
    if (FAILED(CreateTemporaryFile(GENERIC_READ | GENERIC_WRITE, 0, nullptr, 0, &handle))) return nullptr;
    return std::make_unique<CKivSafeFile>(std::move(handle));
}

size_t CKivSafeFile::Read(std::span<uint8_t> buffer) {
    DWORD read = 0;
    ThrowIfFailed(StatusOf(ReadFile(handle_.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)));
    return read;
}

void CKivSafeFile::Write(ByteSpan bytes) {
    DWORD written = 0;
    ThrowIfFailed(
        StatusOf(WriteFile(handle_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)));
    if (written < bytes.size()) throw StatusError(Win32Status(ERROR_DISK_FULL));
}

uint64_t CKivSafeFile::Seek(int64_t offset, STREAM_SEEK origin) {
    LARGE_INTEGER position;
    ThrowIfFailed(StatusOf(SetFilePointerEx(handle_.get(), {.QuadPart = offset}, &position, origin)));
    return position.QuadPart;
}

uint64_t CKivSafeFile::GetLength() const {
    LARGE_INTEGER length;
    ThrowIfFailed(StatusOf(GetFileSizeEx(handle_.get(), &length)));
    return length.QuadPart;
}

std::chrono::sys_seconds CKivSafeFile::GetFileTime() const {
    FILETIME written;
    ThrowIfFailed(StatusOf(::GetFileTime(handle_.get(), nullptr, nullptr, &written)));
    return FileTimeToSeconds(written);
}

}  // namespace tavrix
