#include "library/text/encoding.h"

#include "core/automation_date.h"
#include "core/byte_view.h"
#include "core/markup_escaping.h"
#include "core/stream_io.h"
#include "core/temp_stream.h"
#include "core/url_coding.h"
#include "library/text/csv.h"
#include "library/text/format_message.h"
#include "library/text/html_formatter.h"
#include "library/text/literal_escaping.h"
#include "library/text/radix_coding.h"
#include "library/text/raw_deflate.h"
#include "platform/dispatch_call.h"
#include "platform/safe_array.h"
#include "platform/text.h"

namespace tavrix {
namespace {

// In place of a code page: the bytes are the string's own.
constexpr LONG kNoConversion = -1;

HRESULT ResolveCodePage(LONG requested, UINT* code_page) {
    *code_page = requested == 0 ? GetThreadCodePage() : requested;
    return IsKnownCodePage(*code_page) ? S_OK : E_INVALIDARG;
}

HRESULT EncodeBytes(std::wstring (*encode)(ByteSpan, int), const VARIANT& data, short line_length, BSTR* text) {
    ByteView bytes;
    RETURN_IF_FAILED(bytes.Attach(data));
    return ReturnString(encode(bytes.span(), line_length), text);
}

HRESULT FilterBytes(HRESULT (*filter)(ByteSpan, IStream*), const VARIANT& data, VARIANT* result) {
    ByteView bytes;
    RETURN_IF_FAILED(bytes.Attach(data));
    const auto output = MakeObject<CKivTempStream>();
    RETURN_IF_FAILED(filter(bytes.span(), output.get()));
    return StreamToByteArray(output.get(), result);
}

// A copy of the value, or an object's default value.
HRESULT PlainValueOf(const VARIANT& value, Variant* plain) {
    RETURN_IF_FAILED(plain->CopyFrom(value));
    if (IsObject(*plain)) RETURN_IF_FAILED(ReadObjectValue(ComPtr(plain->punkVal).get(), plain));
    return IsObject(*plain) ? DISP_E_BADVARTYPE : S_OK;
}

// The escapes stand for bytes in the code page. A character that the code page lacks can be no part of them, and is
// kept as it is rather than lost on the way through narrow text.
std::wstring DecodeUrlText(std::wstring_view text) {
    const auto decode = [](std::string_view bytes) {
        return UrlDecodeBytes(bytes, [](std::string_view run) { return Widen(run); });
    };
    if (const std::string narrow = Narrow(text); Widen(narrow) == text) return decode(narrow);
    std::wstring decoded;
    size_t run_start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const std::wstring_view character = text.substr(i, 1);
        if (character[0] < 0x80 || Widen(Narrow(character)) == character) continue;
        decoded += decode(Narrow(text.substr(run_start, i - run_start)));
        decoded += character;
        run_start = i + 1;
    }
    return decoded + decode(Narrow(text.substr(run_start)));
}

}  // namespace

const InterfaceRow kEncodingMembers[] = {
    Method<&IEncoding::Base32Decode>(L"Base32Decode", 1),
    Method<&IEncoding::Base32Encode>(L"Base32Encode", 2, Default<short>(0)),
    Method<&IEncoding::Base64Decode>(L"Base64Decode", 3),
    Method<&IEncoding::Base64Encode>(L"Base64Encode", 4, Default<short>(0)),
    Method<&IEncoding::BinToStr>(L"BinToStr", 5, Default(0)),
    Method<&IEncoding::CsvDecode>(L"CsvDecode", 6),
    Method<&IEncoding::CsvEncode>(L"CsvEncode", 7),
    Method<&IEncoding::Deflate>(L"Deflate", 8),
    Method<&IEncoding::HexDecode>(L"HexDecode", 9),
    Method<&IEncoding::HexEncode>(L"HexEncode", 10, Default<short>(0)),
    Method<&IEncoding::HtmlEncode>(L"HtmlEncode", 11),
    Method<&IEncoding::HtmlFormat>(L"HtmlFormat", 12),
    Method<&IEncoding::Inflate>(L"Inflate", 13),
    Method<&IEncoding::JSEncode>(L"JSEncode", 14),
    Method<&IEncoding::SQLEncode>(L"SQLEncode", 15),
    Method<&IEncoding::StrToBin>(L"StrToBin", 16, Default(0)),
    Method<&IEncoding::UrlDecode>(L"UrlDecode", 17),
    Method<&IEncoding::UrlEncode>(L"UrlEncode", 18),
    Method<&IEncoding::XmlEncode>(L"xmlEncode", 19),
    FormatMessageMethod<&IEncoding::FormatText>(20),
};

CKivTypeInfo IEncoding::type_info(kIid, L"IEncoding", kEncodingMembers);

HRESULT CKivEncoding::Base32Decode(BSTR text, VARIANT* bytes) {
    return MakeByteArray(DecodeBase32(ViewOf(text))).MoveTo(bytes);
}

HRESULT CKivEncoding::Base32Encode(VARIANT data, short line_length, BSTR* text) {
    return EncodeBytes(EncodeBase32, data, line_length, text);
}

HRESULT CKivEncoding::Base64Decode(BSTR text, VARIANT* bytes) {
    return MakeByteArray(DecodeBase64(ViewOf(text))).MoveTo(bytes);
}

HRESULT CKivEncoding::Base64Encode(VARIANT data, short line_length, BSTR* text) {
    return EncodeBytes(EncodeBase64, data, line_length, text);
}

HRESULT CKivEncoding::BinToStr(VARIANT data, LONG code_page, BSTR* text) {
    ByteView bytes;
    RETURN_IF_FAILED(bytes.Attach(data));
    if (code_page == kNoConversion) {
        *text = Bstr::FromBytes(bytes.span()).Detach();
        return S_OK;
    }
    UINT resolved;
    RETURN_IF_FAILED(ResolveCodePage(code_page, &resolved));
    return ReturnString(Widen(AsText(bytes.span()), resolved), text);
}

HRESULT CKivEncoding::CsvDecode(BSTR line, VARIANT* fields) {
    const auto parsed = ParseCsvLine(ViewOf(line));
    return parsed ? MakeVariantArray(*parsed).MoveTo(fields) : Win32Status(ERROR_NO_MORE_ITEMS);
}

HRESULT CKivEncoding::CsvEncode(VARIANT values, BSTR* line) {
    // A copy, because turning an element into text can run a script that changes the array.
    Variant plain;
    RETURN_IF_FAILED(PlainValueOf(values, &plain));
    const SAFEARRAY* array = plain.vt == (VT_ARRAY | VT_VARIANT) ? plain.parray : nullptr;
    if (!array || array->cDims != 1 || array->rgsabound[0].lLbound != 0) return TYPE_E_TYPEMISMATCH;

    std::vector<std::wstring> fields;
    for (const VARIANT& element : ElementsOf<VARIANT>(*array)) {
        RETURN_IF_FAILED(VariantToWideString(element, &fields.emplace_back()));
    }
    return ReturnString(FormatCsvLine(fields), line);
}

HRESULT CKivEncoding::Deflate(VARIANT data, VARIANT* bytes) {
    return FilterBytes(DeflateBytes, data, bytes);
}

HRESULT CKivEncoding::HexDecode(BSTR text, VARIANT* bytes) {
    return MakeByteArray(DecodeHex(ViewOf(text))).MoveTo(bytes);
}

HRESULT CKivEncoding::HexEncode(VARIANT data, short line_length, BSTR* text) {
    return EncodeBytes(EncodeHex, data, line_length, text);
}

HRESULT CKivEncoding::HtmlEncode(BSTR text, BSTR* result) {
    return ReturnString(EscapeHtml(ViewOf(text)), result);
}

HRESULT CKivEncoding::HtmlFormat(BSTR html, BSTR* result) {
    return ReturnString(Widen(FormatHtml(Narrow(ViewOf(html), CP_UTF8)), CP_UTF8), result);
}

HRESULT CKivEncoding::Inflate(VARIANT data, VARIANT* bytes) {
    return FilterBytes(InflateBytes, data, bytes);
}

HRESULT CKivEncoding::JSEncode(BSTR text, BSTR* result) {
    return ReturnString(EscapeJavaScript(ViewOf(text)), result);
}

HRESULT CKivEncoding::SQLEncode(VARIANT value, BSTR* literal) {
    Variant plain;
    RETURN_IF_FAILED(PlainValueOf(value, &plain));
    if (plain.vt == VT_NULL) return ReturnString(L"NULL", literal);
    if (plain.vt == VT_DATE) {
        const auto date = FormatSqlDate(plain.date);
        return date ? ReturnString(Widen(*date), literal) : E_INVALIDARG;
    }
    // No flags, so that booleans become numbers. A byte array becomes whatever text it spells, apostrophes included.
    Variant text;
    RETURN_IF_FAILED(VariantChangeType(text.Put(), &plain, 0, VT_BSTR));
    return ReturnString(DoubleQuotes(ViewOf(text.bstrVal), L'\''), literal);
}

HRESULT CKivEncoding::StrToBin(BSTR text, LONG code_page, VARIANT* bytes) {
    if (code_page == kNoConversion) {
        return MakeByteArray({reinterpret_cast<const uint8_t*>(text), SysStringByteLen(text)}).MoveTo(bytes);
    }
    UINT resolved;
    RETURN_IF_FAILED(ResolveCodePage(code_page, &resolved));
    return MakeByteArray(AsBytes(Narrow(ViewOf(text), resolved))).MoveTo(bytes);
}

HRESULT CKivEncoding::UrlDecode(BSTR text, BSTR* result) {
    return ReturnString(DecodeUrlText(ViewOf(text)), result);
}

HRESULT CKivEncoding::UrlEncode(BSTR text, BSTR* result) {
    return ReturnString(Widen(UrlEncodeBytes(Narrow(ViewOf(text)), IsThreadLeadByte)), result);
}

HRESULT CKivEncoding::XmlEncode(BSTR text, BSTR* result) {
    return ReturnString(EscapeXml(ViewOf(text)), result);
}

HRESULT CKivEncoding::FormatText(BSTR format, BSTR value1, BSTR value2, BSTR value3, BSTR value4, BSTR value5,
                                 BSTR value6, BSTR value7, BSTR value8, BSTR* text) {
    return ReturnFormatted(ViewOf(format), {value1, value2, value3, value4, value5, value6, value7, value8}, text);
}

}  // namespace tavrix
