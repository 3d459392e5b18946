#include "storage/files/application_paths.h"

#include <memory>

#include "platform/file_path.h"
#include "platform/lock.h"
#include "platform/windows_family.h"

namespace tavrix {
namespace {

struct ApplicationPaths {
    ApplicationPaths() { Set(ModuleFileName()); }

    void Set(const std::wstring& full_path) {
        std::wstring folder = full_path.substr(0, full_path.rfind(L'\\') + 1);
        file.Set(full_path);
        directory.Set(std::make_shared<const std::wstring>(folder));
        // A folder that doesn't exist has no other spelling.
        if (SUCCEEDED(LongPathOf(folder, &folder)) && !folder.ends_with(L'\\')) folder += L'\\';
        long_directory.Set(std::move(folder));
    }

    Guarded<std::wstring> file;
    // Read for every file that is opened, which should copy nothing.
    Guarded<std::shared_ptr<const std::wstring>> directory;
    Guarded<std::wstring> long_directory;
};

ApplicationPaths& Paths() {
    static ApplicationPaths paths;
    return paths;
}

}  // namespace

std::wstring ModuleFileName() {
    std::wstring path;
    ThrowIfFailed(ExecutablePath(&path));
    return path;
}

std::wstring ApplicationFilePath() {
    return Paths().file.Get();
}

std::wstring ApplicationDirectory() {
    return *Paths().directory.Get();
}

std::wstring InApplicationDirectory(std::wstring_view name) {
    const std::shared_ptr<const std::wstring> directory = Paths().directory.Get();
    std::wstring path;
    path.reserve(directory->size() + name.size());
    return path.append(*directory).append(name);
}

std::wstring LongApplicationDirectory() {
    return Paths().long_directory.Get();
}

HRESULT SetApplicationFile(const std::wstring& path) {
    std::wstring full_path;
    RETURN_IF_FAILED(FullPathOf(path, &full_path));
    Paths().Set(full_path);
    // Where the folder is missing, so is the script, and that is what gets reported.
    CallNarrowOrWide(SetCurrentDirectoryA, SetCurrentDirectoryW, ApplicationDirectory().c_str());
    return S_OK;
}

std::wstring ExchangeApplicationFilePath(std::wstring path) {
    return Paths().file.Exchange(std::move(path));
}

}  // namespace tavrix
