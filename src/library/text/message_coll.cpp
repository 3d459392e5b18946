/*
 * Lets scripts read and change a map of message texts that is guarded by one lock. The table of
 * rows ties script names and dispatch numbers to the interface's methods. Adding goes through Set
 * and both ways of reading a single text go through Find, which take the lock themselves.
 */
#include "library/text/message_coll.h"

#include "library/text/catalog_format.h"
#include "library/text/format_message.h"
#include "platform/safe_array.h"

namespace tavrix {

// DISPID_VALUE makes GetMessage the default member, which a script can call without naming it.
const InterfaceRow kMessageCollMembers[] = {
    Method<&IMessageColl::GetText>(L"GetMessage", DISPID_VALUE),
    FormatMessageMethod<&IMessageColl::FormatText>(1),
    Method<&IMessageColl::AddMessage>(L"AddMessage", 2),
    Method<&IMessageColl::RemoveMessage>(L"RemoveMessage", 3),
    Get<&IMessageColl::get_Count>(L"Count", 4),
    Get<&IMessageColl::get_Language>(L"Language", 5),
    Get<&IMessageColl::get_CodePage>(L"CodePage", 6),
    Get<&IMessageColl::get_Names>(L"Names", 7),
    Get<&IMessageColl::get_Messages>(L"Messages", 8),
};

CKivTypeInfo IMessageColl::type_info(kIid, L"IMessageColl", kMessageCollMembers);

void CKivMessageColl::Set(std::wstring_view name, std::wstring_view text) {
    ScopedLock lock(lock_);
    // If the name is already there under NoCaseLess, only the text is replaced and the key keeps
    // its first spelling.
    texts_.insert_or_assign(std::wstring(name), text);
}

std::wstring CKivMessageColl::FormatSection() const {
    // Held over the whole loop, so the section shows the messages as they stood at one moment.
    ScopedLock lock(lock_);
    std::wstring section = FormatCatalogSection(language_, code_page_);
    for (const auto& [name, text] : texts_) section += FormatCatalogMessage(name, text);
    return section + L"\r\n";
}

HRESULT CKivMessageColl::GetText(BSTR name, BSTR* text) {
    // An unknown name gives an empty text and no error, just as a message with an empty text does.
    return ReturnString(Find(ViewOf(name)), text);
}

HRESULT CKivMessageColl::FormatText(BSTR name, BSTR value1, BSTR value2, BSTR value3, BSTR value4, BSTR value5,
                                    BSTR value6, BSTR value7, BSTR value8, BSTR* text) {
    return ReturnFormatted(Find(ViewOf(name)), {value1, value2, value3, value4, value5, value6, value7, value8}, text);
}

HRESULT CKivMessageColl::AddMessage(BSTR name, BSTR text) {
    Set(ViewOf(name), ViewOf(text));
    return S_OK;
}

HRESULT CKivMessageColl::RemoveMessage(BSTR name) {
    ScopedLock lock(lock_);
    // Erasing an unknown name does nothing and still succeeds.
    texts_.erase(std::wstring(ViewOf(name)));
    return S_OK;
}

HRESULT CKivMessageColl::get_Count(LONG* count) {
    ScopedLock lock(lock_);
    *count = static_cast<LONG>(texts_.size());
    return S_OK;
}

HRESULT CKivMessageColl::get_Language(BSTR* language) {
    // Needs no lock, since the language and the code page are const.
    return ReturnString(language_, language);
}

HRESULT CKivMessageColl::get_CodePage(LONG* code_page) {
    *code_page = code_page_;
    return S_OK;
}

HRESULT CKivMessageColl::get_Names(VARIANT* names) {
    ScopedLock lock(lock_);
    // Names and messages both come in map order, so equal indexes belong together as long as
    // nothing changes between the two calls.
    return MakeVariantArray(texts_, &Texts::value_type::first).MoveTo(names);
}

HRESULT CKivMessageColl::get_Messages(VARIANT* texts) {
    ScopedLock lock(lock_);
    return MakeVariantArray(texts_, &Texts::value_type::second).MoveTo(texts);
}

std::wstring CKivMessageColl::Find(std::wstring_view name) const {
    ScopedLock lock(lock_);
    const auto found = texts_.find(name);
    // Returns a copy, because another thread may change or erase the entry once the lock is
    // released.
    return found == texts_.end() ? std::wstring() : found->second;
}

}  // namespace tavrix
