/*
 * Presents the parts of a multipart form to scripts. A part object copies what it needs when it is
 * built, and a list of parts forwards the file questions to its part when it holds exactly one.
 * With none or several, the list answers with empty strings and a zero size.
 */
#include "server/pages/upload.h"

#include "platform/safe_array.h"

namespace tavrix {

const InterfaceRow kUploadDataMembers[] = {
    Get<&IUploadData::get_Item>(L"Item", DISPID_VALUE),
    Get<&IUploadData::get_FileName>(L"FileName", 1),
    Get<&IUploadData::get_Size>(L"Size", 2),
    Get<&IUploadData::get_ContentType>(L"ContentType", 3),
};

CKivTypeInfo IUploadData::type_info(kIid, L"IUploadData", kUploadDataMembers);

const InterfaceRow kUploadListMembers[] = {
    Get<&IUploadList::get_FileName>(L"FileName", 0x60020003),
    Get<&IUploadList::get_Size>(L"Size", 0x60020004),
    Get<&IUploadList::get_ContentType>(L"ContentType", 0x60020005),
};

CKivTypeInfo IUploadList::type_info(kIid, L"IUploadList", kUploadListMembers, &IStringList::type_info);

CKivUploadData::CKivUploadData(const FormPart& part) {
    // A part without a file name is kept as text, and its size stays 0 however long the text is.
    if (part.file_name.empty()) {
        content_ = Variant(part.content);
        return;
    }
    content_ = MakeByteArray(AsBytes(part.content));
    file_name_ = Widen(part.file_name);
    content_type_ = Widen(part.content_type);
    size_ = static_cast<LONG>(part.content.size());
}

HRESULT CKivUploadData::get_Size(LONG* size) {
    *size = size_;
    return S_OK;
}

ComPtr<CKivUploadList> CKivUploadList::SharedEmpty() {
    // Shared by all callers for the life of the process, so nothing may be appended to it.
    static const auto empty = MakeObject<CKivUploadList>();
    return empty;
}

HRESULT CKivUploadList::get_FileName(BSTR* name) {
    const auto part = OnlyPart();
    return part ? part->get_FileName(name) : ReturnString(L"", name);
}

HRESULT CKivUploadList::get_Size(LONG* size) {
    *size = 0;
    const auto part = OnlyPart();
    return part ? part->get_Size(size) : S_OK;
}

HRESULT CKivUploadList::get_ContentType(BSTR* type) {
    const auto part = OnlyPart();
    return part ? part->get_ContentType(type) : ReturnString(L"", type);
}

HRESULT CKivUploadList::GetWholeValue(VARIANT* value) {
    // No part gives an empty value and one part gives its content; with several the caller must
    // say which, hence the error about a missing argument.
    if (values().empty()) return Variant().MoveTo(value);
    const auto part = OnlyPart();
    return part ? part->get_Item(value) : DISP_E_PARAMNOTOPTIONAL;
}

ComPtr<CKivUploadData> CKivUploadList::OnlyPart() const {
    // The union is read without a look at the type, so the list may hold nothing but part objects.
    return values().size() == 1 ? ObjectCast<CKivUploadData>(values().front().punkVal) : nullptr;
}

}  // namespace tavrix
