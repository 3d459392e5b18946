#include "storage/files/folder.h"

#include <map>

#include "core/path_builder.h"
#include "platform/ascii.h"
#include "platform/windows_family.h"

namespace tavrix {
namespace {

constexpr DWORD kWatchedChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                  FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SIZE |
                                  FILE_NOTIFY_CHANGE_LAST_WRITE;

std::wstring PathBelow(const std::wstring& folder, const std::wstring& name) {
    return PathBuilder::FromFullPath(folder).EnsureTrailingSeparator().text() + name;
}

}  // namespace

const InterfaceRow kFolderMembers[] = {
    Get<&IFolder::get_Files>(L"Files", 16),
    Get<&IFolder::get_SubFolders>(L"SubFolders", 17),
    Get<&IFolder::get_IsModified>(L"IsModified", 18),
};

CKivTypeInfo IFolder::type_info(kIid, L"IFolder", kFolderMembers, &IFile::type_info);

void CKivFolder::Watch() {
    changes_.Reset(CallNarrowOrWide(FindFirstChangeNotificationA, FindFirstChangeNotificationW,
                                    snapshot().absolute_path.c_str(), TRUE, kWatchedChanges));
}

HRESULT CKivFolder::get_Files(IDispatch** files) {
    RETURN_IF_FAILED(LoadChildren());
    return ReturnObject(files_, files);
}

HRESULT CKivFolder::get_SubFolders(IDispatch** folders) {
    RETURN_IF_FAILED(LoadChildren());
    return ReturnObject(subfolders_, folders);
}

HRESULT CKivFolder::get_IsModified(VariantBool* modified) {
    *modified = ToVariantBool(changes_ && WaitForSingleObject(changes_.get(), 0) == WAIT_OBJECT_0);
    return S_OK;
}

HRESULT CKivFolder::LoadChildren() {
    ScopedLock lock(lock_);
    if (files_) return S_OK;

    std::vector<FolderEntry> entries;
    RETURN_IF_FAILED(FindFolderEntries(PathBelow(snapshot().absolute_path, L"*.*"), &entries));
    std::map<std::wstring, FolderEntry, NoCaseLess> by_name;
    for (const FolderEntry& entry : entries) by_name.try_emplace(entry.name, entry);

    auto files = MakeObject<CKivStringList>();
    auto subfolders = MakeObject<CKivStringList>();
    for (const auto& [name, entry] : by_name) {
        FileSnapshot child{PathBelow(snapshot().path, name), PathBelow(snapshot().absolute_path, name), entry};
        if (!entry.is_folder()) {
            files->Append(Variant(MakeObject<CKivFile>(std::move(child))));
        } else if (!name.starts_with(L'.')) {
            subfolders->Append(Variant(MakeObject<CKivFolder>(std::move(child))));
        }
    }
    files_ = std::move(files);
    subfolders_ = std::move(subfolders);
    return S_OK;
}

}  // namespace tavrix
