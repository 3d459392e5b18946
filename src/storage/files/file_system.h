#pragma once

#include "core/object_base.h"
#include "core/simple_dictionary.h"

namespace tavrix {

struct IFileSystem : IDispatch {
    static constexpr IID kIid = InterfaceId("IFileSystem");
    static CKivTypeInfo type_info;

    STDMETHOD(get_Packages)(IDispatch** packages) = 0;
    STDMETHOD(LoadPackage)(BSTR name, BSTR text, IDispatch** package) = 0;
    STDMETHOD(RemovePackage)(BSTR name) = 0;
    STDMETHOD(BuildPath)(BSTR path, BSTR name, BSTR* result) = 0;
    STDMETHOD(CopyFile)(BSTR source, BSTR destination, VariantBool overwrite) = 0;
    STDMETHOD(CreateFolder)(BSTR path) = 0;
    STDMETHOD(DeleteFile)(BSTR path, VariantBool force) = 0;
    STDMETHOD(DeleteFolder)(BSTR path) = 0;
    STDMETHOD(FileExists)(BSTR path, VariantBool* exists) = 0;
    STDMETHOD(GetBaseName)(BSTR path, BSTR* name) = 0;
    STDMETHOD(GetExtensionName)(BSTR path, BSTR* extension) = 0;
    STDMETHOD(GetFile)(BSTR path, IDispatch** file) = 0;
    STDMETHOD(GetFileName)(BSTR path, BSTR* name) = 0;
    STDMETHOD(GetFolder)(BSTR path, IDispatch** folder) = 0;
    STDMETHOD(GetFullPathName)(BSTR path, BSTR* result) = 0;
    STDMETHOD(GetParentFolderName)(BSTR path, BSTR* parent) = 0;
    STDMETHOD(GetTempName)(BSTR folder, BSTR* path) = 0;
    STDMETHOD(IsFolder)(BSTR path, VariantBool* is_folder) = 0;
    STDMETHOD(MapPath)(BSTR path, BSTR* result) = 0;
    STDMETHOD(MoveFile)(BSTR source, BSTR destination, VariantBool delay) = 0;
    STDMETHOD(SetFileAttributes)(BSTR path, short attributes) = 0;
};

// The disk as scripts see it, with paths as ResolvePath reads them. Any thread may call. The members about packages
// are kept for the interface's sake and do nothing.
class CKivFileSystem : public Scriptable<IFileSystem> {
public:
    STDMETHODIMP get_Packages(IDispatch** packages) override { return ReturnObject(packages_, packages); }
    STDMETHODIMP LoadPackage(BSTR, BSTR, IDispatch**) override { return S_OK; }
    STDMETHODIMP RemovePackage(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP BuildPath(BSTR path, BSTR name, BSTR* result) override;
    STDMETHODIMP CopyFile(BSTR source, BSTR destination, VariantBool overwrite) override;
    STDMETHODIMP CreateFolder(BSTR path) override;
    STDMETHODIMP DeleteFile(BSTR path, VariantBool force) override;
    STDMETHODIMP DeleteFolder(BSTR path) override;
    STDMETHODIMP FileExists(BSTR path, VariantBool* exists) override;
    STDMETHODIMP GetBaseName(BSTR path, BSTR* name) override;
    STDMETHODIMP GetExtensionName(BSTR path, BSTR* extension) override;
    STDMETHODIMP GetFile(BSTR path, IDispatch** file) override;
    STDMETHODIMP GetFileName(BSTR path, BSTR* name) override;
    STDMETHODIMP GetFolder(BSTR path, IDispatch** folder) override;
    STDMETHODIMP GetFullPathName(BSTR path, BSTR* result) override;
    STDMETHODIMP GetParentFolderName(BSTR path, BSTR* parent) override;
    STDMETHODIMP GetTempName(BSTR folder, BSTR* path) override;
    STDMETHODIMP IsFolder(BSTR path, VariantBool* is_folder) override;
    STDMETHODIMP MapPath(BSTR path, BSTR* result) override;
    STDMETHODIMP MoveFile(BSTR source, BSTR destination, VariantBool delay) override;
    STDMETHODIMP SetFileAttributes(BSTR path, short attributes) override;

private:
    const ComPtr<CKivSimpleDictionary> packages_ = MakeObject<CKivSimpleDictionary>();
};

}  // namespace tavrix
