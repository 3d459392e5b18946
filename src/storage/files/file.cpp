#include "storage/files/file.h"

#include <shellapi.h>

#include "platform/windows_family.h"
#include "storage/files/file_time.h"
#include "storage/files/mime_type.h"
#include "storage/files/script_path.h"

namespace tavrix {
namespace {

std::wstring TypeNameOf(const std::wstring& path) {
    if (IsWindows9x()) {
        SHFILEINFOA info{};
        SHGetFileInfoA(Narrow(path).c_str(), 0, &info, sizeof info, SHGFI_TYPENAME);
        return Widen(info.szTypeName);
    }
    SHFILEINFOW info{};
    SHGetFileInfoW(path.c_str(), 0, &info, sizeof info, SHGFI_TYPENAME);
    return info.szTypeName;
}

}  // namespace

const InterfaceRow kFileMembers[] = {
    Get<&IFile::get_Path>(L"Path", DISPID_VALUE),
    Get<&IFile::get_AbsolutePath>(L"AbsolutePath", 1),
    Get<&IFile::get_Name>(L"Name", 2),
    Get<&IFile::get_Attributes>(L"Attributes", 3),
    Get<&IFile::get_DateCreated>(L"DateCreated", 4),
    Get<&IFile::get_DateLastModified>(L"DateLastModified", 5),
    Get<&IFile::get_DateLastAccessed>(L"DateLastAccessed", 6),
    Get<&IFile::get_Size>(L"Size", 7),
    Get<&IFile::get_Type>(L"Type", 8),
    Get<&IFile::get_ContentType>(L"ContentType", 9),
};

CKivTypeInfo IFile::type_info(kIid, L"IFile", kFileMembers);

HRESULT TakeSnapshot(std::wstring_view script_path, FileSnapshot* snapshot) {
    RETURN_IF_FAILED(ResolveExistingPath(script_path, &snapshot->absolute_path));
    snapshot->path = VirtualPathOf(script_path).value_or(snapshot->absolute_path);
    std::vector<FolderEntry> entries;
    RETURN_IF_FAILED(FindFolderEntries(snapshot->absolute_path, &entries));
    snapshot->entry = std::move(entries.front());
    return S_OK;
}

HRESULT CKivFile::get_Path(BSTR* path) {
    return ReturnString(snapshot_.path, path);
}

HRESULT CKivFile::get_AbsolutePath(BSTR* path) {
    return ReturnString(snapshot_.absolute_path, path);
}

HRESULT CKivFile::get_Name(BSTR* name) {
    return ReturnString(snapshot_.entry.name, name);
}

HRESULT CKivFile::get_Attributes(short* attributes) {
    *attributes = static_cast<uint8_t>(snapshot_.entry.attributes);
    return S_OK;
}

HRESULT CKivFile::get_DateCreated(Date* time) {
    return ReturnTime(snapshot_.entry.created, time);
}

HRESULT CKivFile::get_DateLastModified(Date* time) {
    return ReturnTime(snapshot_.entry.last_modified, time);
}

HRESULT CKivFile::get_DateLastAccessed(Date* time) {
    return ReturnTime(snapshot_.entry.last_accessed, time);
}

HRESULT CKivFile::get_Size(double* size) {
    *size = static_cast<double>(snapshot_.entry.size);
    return S_OK;
}

HRESULT CKivFile::get_Type(BSTR* description) {
    return ReturnString(TypeNameOf(snapshot_.absolute_path), description);
}

HRESULT CKivFile::get_ContentType(BSTR* type) {
    if (snapshot_.entry.is_folder()) return ReturnString(L"", type);
    return ReturnString(MimeTypeOfUrl(snapshot_.absolute_path.c_str(), L"application/octet-stream"), type);
}

HRESULT CKivFile::ReturnTime(FILETIME time, Date* out) const {
    const bool has_entry = !snapshot_.entry.name.empty();
    *out = has_entry ? FileTimeToDate(time) : Date{};
    return S_OK;
}

}  // namespace tavrix
