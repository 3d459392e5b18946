#pragma once

#include "core/string_list.h"
#include "platform/lock.h"
#include "storage/files/file.h"

namespace tavrix {

struct IFolder : IDispatch {
    static constexpr IID kIid = InterfaceId("IFolder");
    static CKivTypeInfo type_info;

    STDMETHOD(get_Files)(IDispatch** files) = 0;
    STDMETHOD(get_SubFolders)(IDispatch** folders) = 0;
    STDMETHOD(get_IsModified)(VariantBool* modified) = 0;
};

// A folder as it was when the object was made, with its content as it was when that was first asked for.
class CKivFolder : public Scriptable<IFolder, CKivFile> {
public:
    static constexpr CLSID kClassId = ClassId("Folder");

    using Scriptable::Scriptable;

    CLSID class_id() const override { return kClassId; }

    // Lets IsModified notice changes anywhere below the folder from now on. Before a script sees the object.
    void Watch();

    STDMETHODIMP get_Files(IDispatch** files) override;
    STDMETHODIMP get_SubFolders(IDispatch** folders) override;
    STDMETHODIMP get_IsModified(VariantBool* modified) override;

private:
    static void StopWatching(HANDLE changes) { FindCloseChangeNotification(changes); }

    HRESULT LoadChildren();

    CriticalSection lock_;  // Held while the lists are made; they never change afterwards.
    ComPtr<CKivStringList> files_;
    ComPtr<CKivStringList> subfolders_;
    UniqueResource<HANDLE, StopWatching> changes_;
};

}  // namespace tavrix
