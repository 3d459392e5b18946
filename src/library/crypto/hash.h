/*
 * Declares the scriptable hash object and its COM interface. The object pairs a row of the
 * algorithm table with a running digest; Create sets both, and the other methods depend on that
 * pair.
 */
#pragma once

#include <memory>

#include "core/object_base.h"
#include "library/crypto/digest.h"

namespace tavrix {

struct IHash : IDispatch {
    static constexpr IID kIid = InterfaceId("IHash");
    static CKivTypeInfo type_info;

    STDMETHOD(get__NewEnum)(IUnknown** enumerator) = 0;
    STDMETHOD(get_Name)(BSTR* name) = 0;
    STDMETHOD(get_HashSize)(short* size) = 0;
    STDMETHOD(Create)(BSTR name) = 0;
    STDMETHOD(Update)(VARIANT data) = 0;
    STDMETHOD(Final)(VARIANT data, VARIANT* digest) = 0;
};

struct HashAlgorithm;

// "Tavrix.Hash": message digests. For one thread at a time.
class CKivHash : public Scriptable<IHash> {
public:
    static constexpr CLSID kClassId = ClassId("Hash");

    CLSID class_id() const override { return kClassId; }

    STDMETHODIMP get__NewEnum(IUnknown** enumerator) override;
    STDMETHODIMP get_Name(BSTR* name) override;
    STDMETHODIMP get_HashSize(short* size) override;
    STDMETHODIMP Create(BSTR name) override;
    STDMETHODIMP Update(VARIANT data) override;
    STDMETHODIMP Final(VARIANT data, VARIANT* digest) override;

private:
    bool IsFreeThreaded() const override { return false; }

    // Null until Create succeeds. It points into a static table, so it is not owned.
    const HashAlgorithm* algorithm_ = nullptr;
    // May outlast a failed Create, so algorithm_ alone tells whether it is in use.
    std::unique_ptr<Digest> digest_;
};

}  // namespace tavrix
