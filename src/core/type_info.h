#pragma once

#include <string>
#include <vector>

#include "core/interface_row.h"
#include "platform/com_object.h"

namespace tavrix {

// The type information of one script interface, which also carries out calls on it. Immutable once built, so any thread
// may use it. Most are static objects, whose first reference is never released.
class CKivTypeInfo : public ComObject<ITypeInfo> {
public:
    // Members that the rows lack are looked for in `base`, an interface that every such object also has.
    CKivTypeInfo(REFIID iid, std::wstring name, std::span<const InterfaceRow> rows, CKivTypeInfo* base = nullptr);
    ~CKivTypeInfo() override = default;

    STDMETHODIMP GetTypeAttr(TYPEATTR** attributes) override;
    STDMETHODIMP GetFuncDesc(UINT index, FUNCDESC** description) override;
    STDMETHODIMP GetNames(MEMBERID id, BSTR* names, UINT capacity, UINT* count) override;
    STDMETHODIMP GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override;
    STDMETHODIMP GetDocumentation(MEMBERID, BSTR* name, BSTR*, DWORD*, BSTR*) override;

    // `face` points to this interface. A failure with a text, and a Win32 failure with the system's text, reach the
    // caller as an exception whose source is the interface's name.
    STDMETHODIMP Invoke(void* face, MEMBERID id, WORD flags, DISPPARAMS* arguments, VARIANT* result,
                        EXCEPINFO* exception, UINT*) override;

    STDMETHODIMP GetTypeComp(ITypeComp**) override { return E_NOTIMPL; }
    STDMETHODIMP GetVarDesc(UINT, VARDESC**) override { return E_NOTIMPL; }
    STDMETHODIMP GetRefTypeOfImplType(UINT, HREFTYPE*) override { return E_NOTIMPL; }
    STDMETHODIMP GetImplTypeFlags(UINT, INT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetDllEntry(MEMBERID, INVOKEKIND, BSTR*, BSTR*, WORD*) override { return E_NOTIMPL; }
    STDMETHODIMP GetRefTypeInfo(HREFTYPE, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP AddressOfMember(MEMBERID, INVOKEKIND, void**) override { return E_NOTIMPL; }
    STDMETHODIMP CreateInstance(IUnknown*, REFIID, void**) override { return E_NOTIMPL; }
    STDMETHODIMP GetMops(MEMBERID, BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP GetContainingTypeLib(ITypeLib**, UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP_(void) ReleaseTypeAttr(TYPEATTR*) override {}
    STDMETHODIMP_(void) ReleaseFuncDesc(FUNCDESC*) override {}
    STDMETHODIMP_(void) ReleaseVarDesc(VARDESC*) override {}

protected:
    // The dispatch routine. Overridden by a type whose members are known only at run time.
    virtual HRESULT Dispatch(void* face, MEMBERID id, const DispatchCall& call) const;

private:
    struct Member {
        explicit Member(InterfaceRow member_row);

        InterfaceRow row;
        uint32_t name_hash;
        std::vector<PARAMDESCEX> default_descriptions;
        std::vector<ELEMDESC> parameter_descriptions;
        FUNCDESC description;
    };

    const InterfaceRow* FindRow(MEMBERID id, WORD flags) const;
    HRESULT DescribeFailure(HRESULT status, EXCEPINFO& pending) const;

    std::wstring name_;
    std::vector<Member> members_;
    CKivTypeInfo* base_;
    TYPEATTR attributes_{};
};

}  // namespace tavrix
