/*
 * Loads the browser descriptions on first use and keeps them in one table for the whole process,
 * guarded by a lock. Each CKivBrowserCap looks up its user agent once, when it is made, and its
 * getters then turn the fields of that record into COM values.
 */
#include "server/pages/browser_cap.h"

#include "platform/lock.h"
#include "storage/files/current_file_source.h"

namespace tavrix {
namespace {

CriticalSection table_lock;
std::shared_ptr<const BrowserTable> loaded_table;

// A file that can't be read describes no browser.
std::string ReadDescriptions() {
    std::string text;
    RunIsolated([&] {
        if (const OpenedFile opened = OpenSourceFile("\\browscap.ini"); opened.file) text = ReadWholeFile(*opened.file);
    });
    // Text that decodes as UTF-16 is narrowed; anything else goes to the parser as it was read.
    const std::optional<std::wstring> unicode = DecodeSignedUtf16(text);
    return unicode ? Narrow(*unicode) : text;
}

std::shared_ptr<const BrowserTable> LoadedTable() {
    // Held during the read as well, so threads that arrive together wait for one load. An empty
    // result is kept too and isn't tried again until the cache is cleared.
    ScopedLock lock(table_lock);
    if (!loaded_table) loaded_table = std::make_shared<BrowserTable>(ReadDescriptions());
    return loaded_table;
}

}  // namespace

const InterfaceRow kBrowserCapMembers[] = {
    Get<&IBrowserCap::get_ActiveXControls>(L"ActiveXControls", 1),
    Get<&IBrowserCap::get_AOL>(L"AOL", 2),
    Get<&IBrowserCap::get_BackgroundSounds>(L"BackgroundSounds", 3),
    Get<&IBrowserCap::get_Beta>(L"Beta", 4),
    Get<&IBrowserCap::get_CDF>(L"CDF", 5),
    Get<&IBrowserCap::get_Cookies>(L"Cookies", 6),
    Get<&IBrowserCap::get_Crawler>(L"Crawler", 7),
    Get<&IBrowserCap::get_CSSVersion>(L"CSSVersion", 8),
    Get<&IBrowserCap::get_Frames>(L"Frames", 9),
    Get<&IBrowserCap::get_IFrames>(L"IFrames", 10),
    Get<&IBrowserCap::get_JavaApplets>(L"JavaApplets", 11),
    Get<&IBrowserCap::get_JavaScript>(L"JavaScript", 12),
    Get<&IBrowserCap::get_MajorVersion>(L"MajorVersion", 13),
    Get<&IBrowserCap::get_MinorVersion>(L"MinorVersion", 14),
    Get<&IBrowserCap::get_Name>(L"Name", 15),
    Get<&IBrowserCap::get_NetCLR>(L"NetCLR", 16),
    Get<&IBrowserCap::get_Platform>(L"Platform", 17),
    Get<&IBrowserCap::get_Tables>(L"Tables", 18),
    Get<&IBrowserCap::get_Type>(L"Type", 19),
    Get<&IBrowserCap::get_VBScript>(L"VBScript", 20),
    Get<&IBrowserCap::get_Version>(L"Version", 21),
    Get<&IBrowserCap::get_WAP>(L"WAP", 22),
    Get<&IBrowserCap::get_Win16>(L"Win16", 23),
    Get<&IBrowserCap::get_UserAgent>(L"UserAgent", 24),
};

// Must stay below the member table, as statics of one source file are initialized in order.
CKivTypeInfo IBrowserCap::type_info(kIid, L"IBrowserCap", kBrowserCapMembers);

CKivBrowserCap::CKivBrowserCap(std::string user_agent)
    : user_agent_(std::move(user_agent)), record_(LoadedTable()->Find(user_agent_)) {}

HRESULT CKivBrowserCap::Answer(bool flag, VariantBool* value) {
    *value = ToVariantBool(flag);
    return S_OK;
}

HRESULT CKivBrowserCap::Answer(int16_t number, short* value) {
    *value = number;
    return S_OK;
}

HRESULT CKivBrowserCap::Answer(const std::string& text, BSTR* value) {
    return ReturnString(Widen(text), value);
}

void ClearBrowserCapCache() {
    // Objects made earlier keep their own copy of the record; the next new one reads the file
    // again.
    ScopedLock lock(table_lock);
    loaded_table.reset();
}

}  // namespace tavrix
