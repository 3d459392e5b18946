/*
 * Keeps a command line and the list of its words under one lock. SetCommandLine replaces both in
 * one step, so no reader that takes the lock sees new text with old words. The overrides of
 * get_Count, get_Items and ValueAt only add the lock around the base class's work.
 */
#include "system/collections/arguments.h"

#include <ranges>

#include "system/collections/split_text.h"

namespace tavrix {

const InterfaceRow kArgumentsMembers[] = {
    Get<&IArguments::get_CommandLine>(L"CommandLine", 0x60020002),
    Put<&IArguments::put_CommandLine>(L"CommandLine", 0x60020002),
    // CommandLine has the id that Items has in IStringList, which would make it unreachable.
    Get<&IArguments::get_Items>(L"Items", 0x60020003),
};

CKivTypeInfo IArguments::type_info(kIid, L"IArguments", kArgumentsMembers, &IStringList::type_info);

void CKivArguments::SetCommandLine(std::wstring_view text) {
    ScopedLock lock(lock_);
    command_line_ = text;
    RemoveAll();
    for (const std::wstring_view word : SplitCommandLine(text)) Append(Variant(word));
}

std::vector<std::wstring> CKivArguments::Words() const {
    ScopedLock lock(lock_);
    std::vector<std::wstring> words;
    // Reads bstrVal without looking at the type, so the list must hold nothing but strings.
    for (const Variant& word : values()) words.emplace_back(ViewOf(word.bstrVal));
    return words;
}

void CKivArguments::RemoveFirstWords(size_t count) {
    ScopedLock lock(lock_);
    // Words takes the lock a second time on this thread, so the lock must allow its owner to enter
    // again. The copy has to be made before RemoveAll. Dropping 1 of a, b, c leaves b, c, and a
    // count past the end leaves an empty list.
    const std::vector<std::wstring> words = Words();
    RemoveAll();
    for (const std::wstring& word : words | std::views::drop(count)) Append(Variant(word));
}

HRESULT CKivArguments::get_CommandLine(BSTR* text) {
    ScopedLock lock(lock_);
    return ReturnString(command_line_, text);
}

HRESULT CKivArguments::put_CommandLine(BSTR text) {
    SetCommandLine(ViewOf(text));
    return S_OK;
}

HRESULT CKivArguments::get_Count(LONG* count) {
    ScopedLock lock(lock_);
    return CKivStringList::get_Count(count);
}

HRESULT CKivArguments::get_Items(VARIANT* items) {
    ScopedLock lock(lock_);
    return CKivStringList::get_Items(items);
}

HRESULT CKivArguments::GetWholeValue(VARIANT* value) {
    ScopedLock lock(lock_);
    // The whole value is the text as it was set, so it still contains words that RemoveFirstWords
    // took out of the list.
    return Variant(command_line_).MoveTo(value);
}

std::optional<Variant> CKivArguments::ValueAt(size_t position) const {
    ScopedLock lock(lock_);
    return CKivStringList::ValueAt(position);
}

}  // namespace tavrix
