#include "storage/files/file_system.h"

#include "core/path_builder.h"
#include "platform/temp_file.h"
#include "platform/windows_family.h"
#include "storage/files/folder.h"
#include "storage/files/script_path.h"

namespace tavrix {
namespace {

std::wstring Resolve(BSTR path) {
    return ResolvePath(ViewOf(path));
}

std::wstring FileNameOf(BSTR path) {
    return std::wstring(PathBuilder(ViewOf(path)).LastSegment());
}

template <typename NarrowFunction, typename WideFunction, typename... Arguments>
HRESULT CallOnPath(NarrowFunction narrow, WideFunction wide, BSTR path, Arguments... arguments) {
    return StatusOf(CallNarrowOrWide(narrow, wide, Resolve(path).c_str(), arguments...));
}

HRESULT MoveAtNextStart(const std::wstring& source, const std::wstring& destination) {
    if (!IsWindows9x()) return StatusOf(MoveFileExW(source.c_str(), destination.c_str(), MOVEFILE_DELAY_UNTIL_REBOOT));

    char short_source[MAX_PATH];
    const DWORD length = GetShortPathNameA(Narrow(source).c_str(), short_source, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return LastErrorStatus();
    return StatusOf(WritePrivateProfileStringA("Rename", Narrow(destination).c_str(), short_source, "WININIT.INI"));
}

}  // namespace

const InterfaceRow kFileSystemMembers[] = {
    Get<&IFileSystem::get_Packages>(L"Packages", 1),
    Method<&IFileSystem::LoadPackage>(L"LoadPackage", 2),
    Method<&IFileSystem::RemovePackage>(L"RemovePackage", 3),
    Method<&IFileSystem::BuildPath>(L"BuildPath", 4, Default(L"")),
    Method<&IFileSystem::CopyFile>(L"CopyFile", 5, Default(true)),
    Method<&IFileSystem::CreateFolder>(L"CreateFolder", 6),
    Method<&IFileSystem::DeleteFile>(L"DeleteFile", 7, Default(false)),
    Method<&IFileSystem::DeleteFolder>(L"DeleteFolder", 8),
    Method<&IFileSystem::FileExists>(L"FileExists", 9),
    Method<&IFileSystem::GetBaseName>(L"GetBaseName", 10),
    Method<&IFileSystem::GetExtensionName>(L"GetExtensionName", 11),
    Method<&IFileSystem::GetFile>(L"GetFile", 12),
    Method<&IFileSystem::GetFileName>(L"GetFileName", 13),
    Method<&IFileSystem::GetFolder>(L"GetFolder", 14),
    Method<&IFileSystem::GetFullPathName>(L"GetFullPathName", 15),
    Method<&IFileSystem::GetParentFolderName>(L"GetParentFolderName", 16),
    Method<&IFileSystem::GetTempName>(L"GetTempName", 17, Default(L"")),
    Method<&IFileSystem::IsFolder>(L"IsFolder", 18),
    Method<&IFileSystem::MapPath>(L"MapPath", 19),
    Method<&IFileSystem::MoveFile>(L"MoveFile", 20, Default(false)),
    Method<&IFileSystem::SetFileAttributes>(L"SetFileAttributes", 21),
};

CKivTypeInfo IFileSystem::type_info(kIid, L"IFileSystem", kFileSystemMembers);

HRESULT CKivFileSystem::BuildPath(BSTR path, BSTR name, BSTR* result) {
    PathBuilder builder(ViewOf(path));
    if (!ViewOf(name).empty()) builder.Append(ViewOf(name));
    return ReturnString(builder.TrimTrailingSeparator().text(), result);
}

HRESULT CKivFileSystem::CopyFile(BSTR source, BSTR destination, VariantBool overwrite) {
    return CallOnPath(::CopyFileA, ::CopyFileW, source, Resolve(destination).c_str(), !overwrite);
}

HRESULT CKivFileSystem::CreateFolder(BSTR path) {
    return CallOnPath(CreateDirectoryA, CreateDirectoryW, path, nullptr);
}

HRESULT CKivFileSystem::DeleteFile(BSTR path, VariantBool force) {
    const HRESULT status = CallOnPath(::DeleteFileA, ::DeleteFileW, path);
    if (status != E_ACCESSDENIED || !force || FAILED(SetFileAttributes(path, 0))) return status;
    return DeleteFile(path, kVariantFalse);
}

HRESULT CKivFileSystem::DeleteFolder(BSTR path) {
    return CallOnPath(RemoveDirectoryA, RemoveDirectoryW, path);
}

HRESULT CKivFileSystem::FileExists(BSTR path, VariantBool* exists) {
    *exists = ToVariantBool(ExistsOnDisk(Resolve(path)));
    return S_OK;
}

HRESULT CKivFileSystem::GetBaseName(BSTR path, BSTR* name) {
    const std::wstring file_name = FileNameOf(path);
    return ReturnString(file_name.substr(0, file_name.rfind(L'.')), name);
}

HRESULT CKivFileSystem::GetExtensionName(BSTR path, BSTR* extension) {
    const std::wstring file_name = FileNameOf(path);
    const size_t dot = file_name.rfind(L'.');
    return ReturnString(std::wstring_view(file_name).substr(dot == std::wstring::npos ? file_name.size() : dot + 1),
                        extension);
}

HRESULT CKivFileSystem::GetFile(BSTR path, IDispatch** file) {
    FileSnapshot snapshot;
    RETURN_IF_FAILED(TakeSnapshot(ViewOf(path), &snapshot));
    return ReturnObject(MakeObject<CKivFile>(std::move(snapshot)), file);
}

HRESULT CKivFileSystem::GetFileName(BSTR path, BSTR* name) {
    return ReturnString(FileNameOf(path), name);
}

HRESULT CKivFileSystem::GetFolder(BSTR path, IDispatch** folder) {
    FileSnapshot snapshot;
    const HRESULT status = TakeSnapshot(ViewOf(path), &snapshot);
    if (snapshot.absolute_path.empty()) return status;
    const auto object = MakeObject<CKivFolder>(std::move(snapshot));
    object->Watch();
    return ReturnObject(object, folder);
}

HRESULT CKivFileSystem::GetFullPathName(BSTR path, BSTR* result) {
    std::wstring long_path;
    RETURN_IF_FAILED(ResolveExistingPath(ViewOf(path), &long_path));
    return ReturnString(long_path, result);
}

HRESULT CKivFileSystem::GetParentFolderName(BSTR path, BSTR* parent) {
    return ReturnString(PathBuilder(ViewOf(path)).RemoveLastSegment().TrimTrailingSeparator().text(), parent);
}

HRESULT CKivFileSystem::GetTempName(BSTR folder, BSTR* path) {
    std::wstring name;
    RETURN_IF_FAILED(ViewOf(folder).empty() ? MakeTemporaryName(&name) : MakeTemporaryNameIn(Resolve(folder), &name));
    return ReturnString(name, path);
}

HRESULT CKivFileSystem::IsFolder(BSTR path, VariantBool* is_folder) {
    *is_folder = ToVariantBool(IsFolderOnDisk(Resolve(path)));
    return S_OK;
}

HRESULT CKivFileSystem::MapPath(BSTR path, BSTR* result) {
    return ReturnString(Resolve(path), result);
}

HRESULT CKivFileSystem::MoveFile(BSTR source, BSTR destination, VariantBool delay) {
    const HRESULT status = CallOnPath(::MoveFileA, ::MoveFileW, source, Resolve(destination).c_str());
    return FAILED(status) && delay ? MoveAtNextStart(Resolve(source), Resolve(destination)) : status;
}

HRESULT CKivFileSystem::SetFileAttributes(BSTR path, short attributes) {
    return CallOnPath(::SetFileAttributesA, ::SetFileAttributesW, path, static_cast<uint16_t>(attributes));
}

}  // namespace tavrix
