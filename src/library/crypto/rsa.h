/*
 * Declares the scriptable RSA object and its COM interface. Its whole state is one key and one
 * padding number: a key comes in by import or generation, and the exports and cipher operations
 * read it. The public methods for these hand OpenSSL functions to the shared helpers Import,
 * Export and Apply, whose pointer types are named here.
 */
#pragma once

#include <openssl/types.h>

#include "core/object_base.h"
#include "platform/unique_handle.h"

namespace tavrix {

struct IRSA : IDispatch {
    static constexpr IID kIid = InterfaceId("IRSA");
    static CKivTypeInfo type_info;

    STDMETHOD(get_IsPrivateKey)(VariantBool* is_private) = 0;
    STDMETHOD(get_Key)(VARIANT* der) = 0;
    // Counts the bits of the modulus, not bytes.
    STDMETHOD(get_KeySize)(short* bits) = 0;
    STDMETHOD(get_Padding)(short* padding) = 0;
    STDMETHOD(put_Padding)(short padding) = 0;
    STDMETHOD(get_PrivateKey)(VARIANT* der) = 0;
    STDMETHOD(put_PrivateKey)(VARIANT der) = 0;
    STDMETHOD(get_PublicKey)(VARIANT* der) = 0;
    STDMETHOD(put_PublicKey)(VARIANT der) = 0;
    STDMETHOD(Decrypt)(VARIANT data, VARIANT* result) = 0;
    STDMETHOD(Encrypt)(VARIANT data, VARIANT* result) = 0;
    STDMETHOD(GenerateKey)(VARIANT bits) = 0;
};

// "Tavrix.RSA": raw RSA on one block, with the private half of the key whenever it is held. For one thread at a time.
class CKivRSA : public Scriptable<IRSA> {
public:
    static constexpr CLSID kClassId = ClassId("RSA");

    CKivRSA();

    CLSID class_id() const override { return kClassId; }

    STDMETHODIMP get_IsPrivateKey(VariantBool* is_private) override;
    STDMETHODIMP get_Key(VARIANT* der) override;
    STDMETHODIMP get_KeySize(short* bits) override;
    STDMETHODIMP get_Padding(short* padding) override;
    STDMETHODIMP put_Padding(short padding) override;
    STDMETHODIMP get_PrivateKey(VARIANT* der) override;
    STDMETHODIMP put_PrivateKey(VARIANT der) override;
    STDMETHODIMP get_PublicKey(VARIANT* der) override;
    STDMETHODIMP put_PublicKey(VARIANT der) override;
    STDMETHODIMP Decrypt(VARIANT data, VARIANT* result) override;
    STDMETHODIMP Encrypt(VARIANT data, VARIANT* result) override;
    STDMETHODIMP GenerateKey(VARIANT bits) override;

private:
    using KeyReader = RSA* (*)(RSA**, const uint8_t**, long);
    using KeyWriter = int (*)(const RSA*, uint8_t**);
    using Operation = int (*)(int, const uint8_t*, uint8_t*, RSA*, int);

    // Wraps RSA_free, which the type names included here do not declare.
    static void FreeKey(RSA* key);
    using Key = UniqueResource<RSA*, FreeKey>;

    bool IsFreeThreaded() const override { return false; }

    // False without a key as well as with only a public one.
    bool HasPrivateKey() const;
    // Replaces key_ with whatever the reader returns, null included.
    HRESULT Import(KeyReader read, const VARIANT& der);
    // The caller checks first that a suitable key is held.
    HRESULT Export(KeyWriter write, VARIANT* der) const;
    // Takes both variants of an operation and picks one by the key held after the input has been
    // read.
    HRESULT Apply(Operation with_private, Operation with_public, const VARIANT& data, VARIANT* result) const;

    // Null at first, and again after a failed GenerateKey or unparsable key data.
    Key key_;
    // An OpenSSL padding number, handed on as it is.
    short padding_;
};

}  // namespace tavrix
