#pragma once

#include <optional>

#include "core/no_case_map.h"
#include "core/object_base.h"
#include "core/object_record.h"
#include "library/sysinfo/sys_info_item.h"
#include "platform/lock.h"

namespace tavrix {

struct ISysInfo : IDispatch {
    static constexpr IID kIid = InterfaceId("ISysInfo");
    static CKivTypeInfo type_info;

    STDMETHOD(get_Item)(VARIANT key, VARIANT* value) = 0;
    STDMETHOD(get_Count)(LONG* count) = 0;
    STDMETHOD(get__NewEnum)(IUnknown** enumerator) = 0;
    STDMETHOD(get_Key)(VARIANT key, VARIANT* name) = 0;
    STDMETHOD(Add)(BSTR name, BSTR value) = 0;
    STDMETHOD(Exists)(BSTR name, VariantBool* exists) = 0;
    STDMETHOD(Save)(VARIANT target) = 0;
    STDMETHOD(Update)() = 0;
};

// System.SysInfo: named facts about the machine and the application. Threads may share it. Gathering the machine's
// items takes longer than starting the process, so it waits until somebody looks at them.
class CKivSysInfo : public Persistent<Scriptable<ISysInfo>> {
public:
    static constexpr CLSID kClassId = ClassId("stDictionary");

    CLSID class_id() const override { return kClassId; }

    // Sets an item that follows the gathered ones, wins over one of the same name and outlasts Update.
    void SetPinned(std::wstring_view name, std::wstring_view value);

    STDMETHODIMP get_Item(VARIANT key, VARIANT* value) override;
    STDMETHODIMP get_Count(LONG* count) override;
    STDMETHODIMP get__NewEnum(IUnknown** enumerator) override;
    STDMETHODIMP get_Key(VARIANT key, VARIANT* name) override;
    STDMETHODIMP Add(BSTR name, BSTR value) override;
    STDMETHODIMP Exists(BSTR name, VariantBool* exists) override;
    STDMETHODIMP Save(VARIANT target) override;
    STDMETHODIMP Update() override;

    STDMETHODIMP InitNew() override { return E_NOTIMPL; }
    STDMETHODIMP Load(IStream*) override { return E_NOTIMPL; }
    STDMETHODIMP Save(IStream* stream, BOOL) override;

private:
    using Items = KeyedCollection<std::wstring>;

    // Gathers them if nobody has yet. The lock must be held.
    Items& items();

    std::optional<Variant> KeyAt(size_t position);

    CriticalSection lock_;
    SysInfoItems pinned_;
    std::optional<Items> items_;
};

}  // namespace tavrix
