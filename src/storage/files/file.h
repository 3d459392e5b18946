#pragma once

#include "core/object_base.h"
#include "storage/files/folder_entry.h"

namespace tavrix {

struct IFile : IDispatch {
    static constexpr IID kIid = InterfaceId("IFile");
    static CKivTypeInfo type_info;

    STDMETHOD(get_Path)(BSTR* path) = 0;
    STDMETHOD(get_AbsolutePath)(BSTR* path) = 0;
    STDMETHOD(get_Name)(BSTR* name) = 0;
    STDMETHOD(get_Attributes)(short* attributes) = 0;
    STDMETHOD(get_DateCreated)(Date* time) = 0;
    STDMETHOD(get_DateLastModified)(Date* time) = 0;
    STDMETHOD(get_DateLastAccessed)(Date* time) = 0;
    STDMETHOD(get_Size)(double* size) = 0;
    STDMETHOD(get_Type)(BSTR* description) = 0;
    STDMETHOD(get_ContentType)(BSTR* type) = 0;
};

struct FileSnapshot {
    std::wstring path;  // Virtual if the script's was, else the absolute one.
    std::wstring absolute_path;
    FolderEntry entry;
};

// Looks a script's path up on disk. When only the entry can't be had, as for a drive's root, the paths are filled in.
HRESULT TakeSnapshot(std::wstring_view script_path, FileSnapshot* snapshot);

// What was true of a file when the object was made. It never changes.
class CKivFile : public Scriptable<IFile> {
public:
    static constexpr CLSID kClassId = ClassId("File");

    explicit CKivFile(FileSnapshot snapshot) : snapshot_(std::move(snapshot)) {}

    CLSID class_id() const override { return kClassId; }

    STDMETHODIMP get_Path(BSTR* path) override;
    STDMETHODIMP get_AbsolutePath(BSTR* path) override;
    STDMETHODIMP get_Name(BSTR* name) override;
    STDMETHODIMP get_Attributes(short* attributes) override;
    STDMETHODIMP get_DateCreated(Date* time) override;
    STDMETHODIMP get_DateLastModified(Date* time) override;
    STDMETHODIMP get_DateLastAccessed(Date* time) override;
    STDMETHODIMP get_Size(double* size) override;
    STDMETHODIMP get_Type(BSTR* description) override;
    STDMETHODIMP get_ContentType(BSTR* type) override;

protected:
    const FileSnapshot& snapshot() const { return snapshot_; }

private:
    HRESULT ReturnTime(FILETIME time, Date* out) const;

    const FileSnapshot snapshot_;
};

}  // namespace tavrix
