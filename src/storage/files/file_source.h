// How the system opens the application's files, wherever they are kept.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "storage/files/byte_file.h"

namespace tavrix {

class SourceFile : public ByteFile {
public:
    // Of the last change; a member has its package's.
    virtual std::chrono::sys_seconds GetFileTime() const = 0;

    // A script source from a package may be run, but never shown to anyone. Ask this instead of looking at the name
    // that was opened, of which there can be many spellings.
    virtual bool is_packaged_script() const { return false; }
};

// The status for a damaged package or member.
inline constexpr HRESULT kDamagedData = Win32Status(ERROR_INVALID_DATA);

// What a name turned out to be. With no file, no folder and no failure, there is nothing of that name.
struct OpenedFile {
    std::unique_ptr<SourceFile> file = nullptr;
    bool is_folder = false;
    // Why what the name may well hold can't be read: kDamagedData for a package member that can't be read to its end,
    // or else what the process or the system ran short of, or that another holds the file. Never a missing name.
    HRESULT failure = S_OK;
};

// Any thread may call a source.
class CKivFileSource : NonCopyable {
public:
    virtual ~CKivFileSource() = default;

    // The name is a path from NormalizePath, in the thread's code page. Only running out of memory throws.
    virtual OpenedFile Open(std::string_view name) = 0;
};

}  // namespace tavrix
