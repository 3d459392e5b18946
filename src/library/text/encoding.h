#pragma once

#include "core/object_base.h"

namespace tavrix {

struct IEncoding : IDispatch {
    static constexpr IID kIid = InterfaceId("IEncoding");
    static CKivTypeInfo type_info;

    STDMETHOD(Base32Decode)(BSTR text, VARIANT* bytes) = 0;
    STDMETHOD(Base32Encode)(VARIANT data, short line_length, BSTR* text) = 0;
    STDMETHOD(Base64Decode)(BSTR text, VARIANT* bytes) = 0;
    STDMETHOD(Base64Encode)(VARIANT data, short line_length, BSTR* text) = 0;
    STDMETHOD(BinToStr)(VARIANT data, LONG code_page, BSTR* text) = 0;
    STDMETHOD(CsvDecode)(BSTR line, VARIANT* fields) = 0;
    STDMETHOD(CsvEncode)(VARIANT values, BSTR* line) = 0;
    STDMETHOD(Deflate)(VARIANT data, VARIANT* bytes) = 0;
    STDMETHOD(HexDecode)(BSTR text, VARIANT* bytes) = 0;
    STDMETHOD(HexEncode)(VARIANT data, short line_length, BSTR* text) = 0;
    STDMETHOD(HtmlEncode)(BSTR text, BSTR* result) = 0;
    STDMETHOD(HtmlFormat)(BSTR html, BSTR* result) = 0;
    STDMETHOD(Inflate)(VARIANT data, VARIANT* bytes) = 0;
    STDMETHOD(JSEncode)(BSTR text, BSTR* result) = 0;
    STDMETHOD(SQLEncode)(VARIANT value, BSTR* literal) = 0;
    STDMETHOD(StrToBin)(BSTR text, LONG code_page, VARIANT* bytes) = 0;
    STDMETHOD(UrlDecode)(BSTR text, BSTR* result) = 0;
    STDMETHOD(UrlEncode)(BSTR text, BSTR* result) = 0;
    STDMETHOD(XmlEncode)(BSTR text, BSTR* result) = 0;
    // Scripts call it FormatMessage, which windows.h takes for a macro.
    STDMETHOD(FormatText)
    (BSTR format, BSTR value1, BSTR value2, BSTR value3, BSTR value4, BSTR value5, BSTR value6, BSTR value7,
     BSTR value8, BSTR* text) = 0;
};

// System.Encoding: conversions between text and bytes, and escaping for other languages. It has no state, so the one
// instance serves every thread.
class CKivEncoding : public Scriptable<IEncoding> {
public:
    STDMETHODIMP Base32Decode(BSTR text, VARIANT* bytes) override;
    STDMETHODIMP Base32Encode(VARIANT data, short line_length, BSTR* text) override;
    STDMETHODIMP Base64Decode(BSTR text, VARIANT* bytes) override;
    STDMETHODIMP Base64Encode(VARIANT data, short line_length, BSTR* text) override;
    STDMETHODIMP BinToStr(VARIANT data, LONG code_page, BSTR* text) override;
    STDMETHODIMP CsvDecode(BSTR line, VARIANT* fields) override;
    STDMETHODIMP CsvEncode(VARIANT values, BSTR* line) override;
    STDMETHODIMP Deflate(VARIANT data, VARIANT* bytes) override;
    STDMETHODIMP HexDecode(BSTR text, VARIANT* bytes) override;
    STDMETHODIMP HexEncode(VARIANT data, short line_length, BSTR* text) override;
    STDMETHODIMP HtmlEncode(BSTR text, BSTR* result) override;
    STDMETHODIMP HtmlFormat(BSTR html, BSTR* result) override;
    STDMETHODIMP Inflate(VARIANT data, VARIANT* bytes) override;
    STDMETHODIMP JSEncode(BSTR text, BSTR* result) override;
    STDMETHODIMP SQLEncode(VARIANT value, BSTR* literal) override;
    STDMETHODIMP StrToBin(BSTR text, LONG code_page, VARIANT* bytes) override;
    STDMETHODIMP UrlDecode(BSTR text, BSTR* result) override;
    STDMETHODIMP UrlEncode(BSTR text, BSTR* result) override;
    STDMETHODIMP XmlEncode(BSTR text, BSTR* result) override;
    STDMETHODIMP FormatText(BSTR format, BSTR value1, BSTR value2, BSTR value3, BSTR value4, BSTR value5, BSTR value6,
                            BSTR value7, BSTR value8, BSTR* text) override;
};

}  // namespace tavrix
