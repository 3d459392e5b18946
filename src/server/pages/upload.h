// The values of a multipart form. Neither class changes once a script has seen it.
#pragma once

#include <string>

#include "core/string_list.h"
#include "server/pages/multipart.h"

namespace tavrix {

struct IUploadData : IDispatch {
    static constexpr IID kIid = InterfaceId("IUploadData");
    static CKivTypeInfo type_info;

    STDMETHOD(get_Item)(VARIANT* content) = 0;
    STDMETHOD(get_FileName)(BSTR* name) = 0;
    STDMETHOD(get_Size)(LONG* size) = 0;
    STDMETHOD(get_ContentType)(BSTR* type) = 0;
};

struct IUploadList : IDispatch {
    static constexpr IID kIid = InterfaceId("IUploadList");
    static CKivTypeInfo type_info;

    STDMETHOD(get_FileName)(BSTR* name) = 0;
    STDMETHOD(get_Size)(LONG* size) = 0;
    STDMETHOD(get_ContentType)(BSTR* type) = 0;
};

// One part: the bytes of a file, or the text of any other field.
class CKivUploadData : public Scriptable<IUploadData> {
public:
    explicit CKivUploadData(const FormPart& part);

    STDMETHODIMP get_Item(VARIANT* content) override { return VariantCopy(content, &content_); }
    STDMETHODIMP get_FileName(BSTR* name) override { return ReturnString(file_name_, name); }
    STDMETHODIMP get_Size(LONG* size) override;
    STDMETHODIMP get_ContentType(BSTR* type) override { return ReturnString(content_type_, type); }

private:
    bool IsFreeThreaded() const override { return false; }

    Variant content_;
    std::wstring file_name_;
    std::wstring content_type_;
    LONG size_ = 0;
};

// The parts of one name. With exactly one, the list answers for it.
class CKivUploadList : public Scriptable<IUploadList, CKivStringList> {
public:
    // The one empty list that stands for every absent name.
    static ComPtr<CKivUploadList> SharedEmpty();

    STDMETHODIMP get_FileName(BSTR* name) override;
    STDMETHODIMP get_Size(LONG* size) override;
    STDMETHODIMP get_ContentType(BSTR* type) override;

private:
    HRESULT GetWholeValue(VARIANT* value) override;
    ComPtr<CKivUploadData> OnlyPart() const;
};

}  // namespace tavrix
