#include "storage/files/file_draft.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/file_path.h"
#include "platform/format.h"
#include "platform/windows_family.h"

namespace tavrix {
namespace {

// As many names as GetTempFileName tries.
constexpr DWORD kNameCount = 0x10000;

bool SetRemoval(HANDLE file, bool remove) {
    FILE_DISPOSITION_INFO disposition{remove};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

bool MakeVisible(HANDLE file) {
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
}

// Windows takes a bare name for one in the file's own folder, but Wine for one in the current folder, so the target is
// named in full, in the form of the native API.
bool RenameTo(HANDLE file, const std::wstring& full_path) {
    const std::wstring name =
        full_path.starts_with(L"\\\\") ? L"\\??\\UNC" + full_path.substr(1) : L"\\??\\" + full_path;
    const size_t name_size = name.size() * sizeof(wchar_t);
    std::vector<std::byte> buffer(sizeof(FILE_RENAME_INFO) + name_size);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->FileNameLength = static_cast<DWORD>(name_size);
    std::memcpy(buffer.data() + offsetof(FILE_RENAME_INFO, FileName), name.data(), name_size);
    return SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(buffer.size()));
}

}  // namespace

std::unique_ptr<FileDraft> FileDraft::Create(const std::wstring& target) {
    static std::atomic<DWORD> next_name = GetTickCount();
    const std::wstring folder = target.substr(0, target.rfind(L'\\') + 1);
    const DWORD access = IsWindows9x() ? GENERIC_WRITE : GENERIC_WRITE | DELETE;
    for (DWORD tries = 0; tries < kNameCount; ++tries) {
        std::wstring path = folder + Widen(Format(".~%04lX.tmp", next_name++ & 0xFFFF));
        UniqueHandle handle(CallNarrowOrWide(CreateFileA, CreateFileW, path.c_str(), access, 0, nullptr, CREATE_NEW,
                                             FILE_ATTRIBUTE_HIDDEN, nullptr));
        if (!handle) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return nullptr;
        }
        auto draft = std::make_unique<FileDraft>(std::move(path), target, std::move(handle));
        // From here on the system removes the draft with its last handle.
        if (IsWindows9x() || SetRemoval(draft->file().handle(), true)) return draft;
        return nullptr;
    }
    return nullptr;
}

FileDraft::FileDraft(std::wstring path, std::wstring target, UniqueHandle handle)
    : path_(std::move(path)), target_(std::move(target)), file_(std::make_unique<CKivSafeFile>(std::move(handle))) {}

FileDraft::~FileDraft() {
    file_.reset();
    if (!committed_) RemoveFile(path_);
}

bool FileDraft::Commit() {
    if (IsWindows9x()) return CommitByName();
    const HANDLE handle = file_->handle();
    if (!SetRemoval(handle, false)) return false;
    std::wstring full_target;
    if (SUCCEEDED(FullPathOf(target_, &full_target)) && MakeVisible(handle) && RenameTo(handle, full_target)) {
        committed_ = true;
        file_.reset();
        return true;
    }
    const DWORD error = GetLastError();
    SetRemoval(handle, true);
    SetLastError(error);
    return false;
}

// Windows 9x can neither rename an open file nor replace one in a single step.
bool FileDraft::CommitByName() {
    file_.reset();
    if (!CallNarrowOrWide(SetFileAttributesA, SetFileAttributesW, path_.c_str(), FILE_ATTRIBUTE_NORMAL)) return false;
    RemoveFile(target_);
    committed_ = CallNarrowOrWide(MoveFileA, MoveFileW, path_.c_str(), target_.c_str());
    return committed_;
}

}  // namespace tavrix
