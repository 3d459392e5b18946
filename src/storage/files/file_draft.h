#pragma once

#include <memory>
#include <string>

#include "storage/files/safe_file.h"

namespace tavrix {

// A new file that takes another's place only once it is whole. Until then it lies in the target's folder, so that the
// replace is a rename, under a name that begins with a dot, which no URL spells; it is hidden from listings and open
// to this object alone. Unless it has been committed it goes with the object, and on NT even when the process ends
// first. One thread uses it.
class FileDraft : NonCopyable {
public:
    // Null, with the thread's last error, when no draft can be made beside the target.
    static std::unique_ptr<FileDraft> Create(const std::wstring& target);

    FileDraft(std::wstring path, std::wstring target, UniqueHandle handle);
    ~FileDraft();

    CKivSafeFile& file() { return *file_; }

    // Puts the draft in the target's place in one step; a failure, with the thread's last error, leaves the target as
    // it was. Windows 9x takes two steps and removes the target first. The draft can't be written afterwards.
    bool Commit();

private:
    bool CommitByName();

    const std::wstring path_;
    const std::wstring target_;
    std::unique_ptr<CKivSafeFile> file_;
    bool committed_ = false;
};

}  // namespace tavrix
