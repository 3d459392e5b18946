#include "library/text/message_manager.h"

#include <array>

#include "core/stream_io.h"
#include "library/text/catalog_format.h"
#include "platform/safe_array.h"
#include "platform/text.h"
#include "storage/streams/stream_from_variant.h"

namespace tavrix {
namespace {

constexpr size_t kReadSize = 1024;
constexpr std::string_view kUtf8Signature = "\xEF\xBB\xBF";

// Passes on each line of a UTF-8 stream. CR and LF each end one, since empty lines mean nothing in a catalog.
template <typename Consumer>
HRESULT ForEachLine(IStream* stream, Consumer consume) {
    std::string line;
    bool is_first = true;
    const auto end_line = [&] {
        if (std::exchange(is_first, false) && line.starts_with(kUtf8Signature)) line.erase(0, kUtf8Signature.size());
        consume(Widen(std::exchange(line, {}), CP_UTF8));
    };

    std::array<char, kReadSize> block;
    ULONG read = 0;
    do {
        read = 0;
        const HRESULT status = stream->Read(block.data(), block.size(), &read);
        if (FAILED(status) && status != kEndOfFile) return status;
        for (const char c : std::span(block).first(read)) {
            if (c == '\r' || c == '\n') {
                end_line();
            } else {
                line += c;
            }
        }
    } while (read > 0);
    end_line();
    return S_OK;
}

}  // namespace

const InterfaceRow kMessageManagerMembers[] = {
    Method<&IMessageManager::GetLanguage>(L"GetLanguage", DISPID_VALUE),
    Method<&IMessageManager::AddLanguage>(L"AddLanguage", 1, Default(0)),
    Method<&IMessageManager::RemoveLanguage>(L"RemoveLanguage", 2),
    Get<&IMessageManager::get_Count>(L"Count", 3),
    Get<&IMessageManager::get_Languages>(L"Languages", 4),
    Method<&IMessageManager::Load>(L"Load", 5),
    Method<&IMessageManager::Save>(L"Save", 6),
};

CKivTypeInfo IMessageManager::type_info(kIid, L"IMessageManager", kMessageManagerMembers);

HRESULT CKivMessageManager::GetLanguage(BSTR name, IDispatch** language) {
    ScopedLock lock(lock_);
    const auto found = languages_.find(ViewOf(name));
    return found == languages_.end() ? ComPtr<IDispatch>().CopyTo(language) : ReturnObject(found->second, language);
}

HRESULT CKivMessageManager::AddLanguage(BSTR name, LONG code_page, IDispatch** language) {
    return ReturnObject(StartLanguage(ViewOf(name), code_page), language);
}

HRESULT CKivMessageManager::RemoveLanguage(BSTR name) {
    ScopedLock lock(lock_);
    languages_.erase(std::wstring(ViewOf(name)));
    return S_OK;
}

HRESULT CKivMessageManager::get_Count(LONG* count) {
    ScopedLock lock(lock_);
    *count = static_cast<LONG>(languages_.size());
    return S_OK;
}

HRESULT CKivMessageManager::get_Languages(VARIANT* languages) {
    ScopedLock lock(lock_);
    return MakeVariantArray(languages_, &Languages::value_type::second).MoveTo(languages);
}

HRESULT CKivMessageManager::Load(VARIANT source) {
    ComPtr<IStream> stream;
    RETURN_IF_FAILED(StreamFromVariant(source, &stream, StreamUse::kRead));

    ScopedLock lock(lock_);
    languages_.clear();
    ComPtr<CKivMessageColl> current;
    return ForEachLine(stream.get(), [&](std::wstring_view text) {
        const CatalogLine line = ParseCatalogLine(text);
        if (const auto* section = std::get_if<CatalogSection>(&line)) {
            current = StartLanguage(section->language, section->code_page);
        } else if (const auto* message = std::get_if<CatalogMessage>(&line); message && current) {
            current->Set(message->name, message->text);
        }
    });
}

HRESULT CKivMessageManager::Save(VARIANT destination) {
    ComPtr<IStream> stream;
    RETURN_IF_FAILED(StreamFromVariant(destination, &stream, StreamUse::kWrite));

    ScopedLock lock(lock_);
    for (const auto& [name, language] : languages_) {
        RETURN_IF_FAILED(WriteExact(stream.get(), AsBytes(Narrow(language->FormatSection(), CP_UTF8))));
    }
    return S_OK;
}

ComPtr<CKivMessageColl> CKivMessageManager::StartLanguage(std::wstring_view name, LONG code_page) {
    const auto language = MakeObject<CKivMessageColl>(name, code_page);
    ScopedLock lock(lock_);
    languages_.insert_or_assign(std::wstring(name), language);
    return language;
}

}  // namespace tavrix
