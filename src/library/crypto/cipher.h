#pragma once

#include <vector>

#include "core/object_base.h"
#include "core/openssl.h"

namespace tavrix {

struct ICipher : IDispatch {
    static constexpr IID kIid = InterfaceId("ICipher");
    static CKivTypeInfo type_info;

    STDMETHOD(get__NewEnum)(IUnknown** enumerator) = 0;
    STDMETHOD(get_Name)(BSTR* name) = 0;
    STDMETHOD(get_BlockSize)(short* size) = 0;
    STDMETHOD(get_CipherMode)(short* mode) = 0;
    STDMETHOD(get_KeySize)(short* size) = 0;
    STDMETHOD(get_Key)(VARIANT* key) = 0;
    STDMETHOD(put_Key)(VARIANT key) = 0;
    STDMETHOD(GenerateKey)(short size) = 0;
    STDMETHOD(get_IVSize)(short* size) = 0;
    STDMETHOD(get_IV)(VARIANT* iv) = 0;
    STDMETHOD(put_IV)(VARIANT iv) = 0;
    STDMETHOD(GenerateIV)() = 0;
    STDMETHOD(get_Padding)(short* padding) = 0;
    STDMETHOD(put_Padding)(short padding) = 0;
    STDMETHOD(Create)(BSTR name, short mode) = 0;
    STDMETHOD(Encrypt)(VARIANT source, VARIANT destination, VARIANT* result) = 0;
    STDMETHOD(Decrypt)(VARIANT source, VARIANT destination, VARIANT* result) = 0;
};

// "Tavrix.Cipher": symmetric ciphers over bytes and streams. For one thread at a time.
class CKivCipher : public Scriptable<ICipher> {
public:
    static constexpr CLSID kClassId = ClassId("Cipher");

    CLSID class_id() const override { return kClassId; }

    STDMETHODIMP get__NewEnum(IUnknown** enumerator) override;
    STDMETHODIMP get_Name(BSTR* name) override;
    STDMETHODIMP get_BlockSize(short* size) override;
    STDMETHODIMP get_CipherMode(short* mode) override;
    STDMETHODIMP get_KeySize(short* size) override;
    STDMETHODIMP get_Key(VARIANT* key) override;
    STDMETHODIMP put_Key(VARIANT key) override;
    STDMETHODIMP GenerateKey(short size) override;
    STDMETHODIMP get_IVSize(short* size) override;
    STDMETHODIMP get_IV(VARIANT* iv) override;
    STDMETHODIMP put_IV(VARIANT iv) override;
    STDMETHODIMP GenerateIV() override;
    STDMETHODIMP get_Padding(short* padding) override;
    STDMETHODIMP put_Padding(short padding) override;
    STDMETHODIMP Create(BSTR name, short mode) override;
    STDMETHODIMP Encrypt(VARIANT source, VARIANT destination, VARIANT* result) override;
    STDMETHODIMP Decrypt(VARIANT source, VARIANT destination, VARIANT* result) override;

private:
    enum class Direction { kDecrypt = 0, kEncrypt = 1 };
    using Context = UniqueResource<EVP_CIPHER_CTX*, EVP_CIPHER_CTX_free>;

    HRESULT ReturnFact(int (*fact)(const EVP_CIPHER*), short* out) const;
    HRESULT CheckKeySize(size_t size) const;
    HRESULT RequireIv() const;
    HRESULT Start(Direction direction, Context* context) const;
    HRESULT Transform(Direction direction, const VARIANT& source, const VARIANT& destination, VARIANT* result) const;

    const EVP_CIPHER* cipher_ = nullptr;
    std::vector<uint8_t> key_;
    std::vector<uint8_t> iv_;  // Empty until one is set, which counts as zeros.
    bool padding_ = true;
};

}  // namespace tavrix
