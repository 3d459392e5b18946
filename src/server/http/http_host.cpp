/*
 * Keeps one web application: its settings, its folders, its sessions and the events that scripts
 * handle for them. Settings are a shared snapshot that ChangeSettings copies, alters and swaps, so
 * whoever holds one sees no change under way. FolderFor finds the folder for a path through an
 * index of keys, which is rebuilt once the contents' change count has moved. FindSession makes
 * sessions, while ExpireSessions, ResetSession and EndApplication finish them through EndSession.
 * Starting, ending and expiring recurse into the folders, and a guard at the top of each stops the
 * recursion where a folder contains itself.
 */
#include "server/http/http_host.h"

#include <set>

#include "core/path_builder.h"
#include "core/thread_context.h"
#include "host/script/script.h"
#include "platform/file_path.h"
#include "server/http/events_files.h"
#include "server/http/http_exchange.h"
#include "server/pages/application_events.h"
#include "server/pages/random_letters.h"

namespace tavrix {
namespace {

constexpr size_t kApplicationIdLength = 20;
// Counted for each host apart, since ExpireSessions sets its own deadline in every folder that it
// enters.
constexpr std::chrono::milliseconds kExpiryPerTick(250);

std::wstring RootedPath(std::wstring_view path) {
    return PathBuilder(path).TrimTrailingSeparator().text();
}

}  // namespace

// EventSink, SessionDomain and ApplicationID have setters of their own because their text is
// checked or resolved before it is stored. A plain SettingProperty would put the value into the
// snapshot as it came.
const DispatchMap CKivHttpHost::kMembers = {
    Extends(CKivContents::kMembers),
    Method<&CKivHttpHost::AddDefault>(L"AddDefault"),
    Property<&CKivHttpHost::Application, &CKivHttpHost::SetApplication>(L"Application"),
    SettingProperty<&SiteSettings::enable_script>(L"EnableScript"),
    SettingProperty<&SiteSettings::language>(L"Language"),
    SettingProperty<&SiteSettings::enable_debug>(L"EnableDebug"),
    Property<&CKivHttpHost::SessionTimeout, &CKivHttpHost::SetSessionTimeout>(L"SessionTimeout"),
    SettingProperty<&SiteSettings::enable_session>(L"EnableSession"),
    SettingProperty<&SiteSettings::global_application>(L"GlobalApplication"),
    SettingProperty<&SiteSettings::enable_browse>(L"EnableBrowse"),
    SettingProperty<&SiteSettings::auto_webdav>(L"AutoWebDAV"),
    SettingProperty<&SiteSettings::browse_header>(L"BrowseHeader"),
    SettingProperty<&SiteSettings::browse_footer>(L"BrowseFooter"),
    SettingProperty<&SiteSettings::enable_write>(L"EnableWrite"),
    SettingProperty<&SiteSettings::error_message>(L"ErrorMessage"),
    Property<&CKivHttpHost::GetSetting<&SiteSettings::event_sink>, &CKivHttpHost::SetEventSink>(L"EventSink"),
    Property<&CKivHttpHost::GetSetting<&SiteSettings::session_domain>, &CKivHttpHost::SetSessionDomain>(
        L"SessionDomain"),
    SettingProperty<&SiteSettings::root>(L"Root"),
    Property<&CKivHttpHost::ApplicationID, &CKivHttpHost::SetApplicationID>(L"ApplicationID"),
    Method<&CKivHttpHost::AddHeader>(L"AddHeader"),
    Method<&CKivHttpHost::AddFolder>(L"AddFolder"),
    Method<&CKivHttpHost::AttachFolder>(L"AttachFolder"),
};

// The root loses its trailing separator before the name is joined on, so `D:\site\` gives
// `D:\site\global.wsc` with a single backslash.
CKivHttpHost::CKivHttpHost(std::wstring_view root) {
    auto settings = std::make_shared<SiteSettings>();
    settings->root = Narrow(RootedPath(root));
    settings->event_sink = settings->root + "\\global.wsc";
    EventsFiles::NoteName(settings->event_sink);
    settings->browse_footer = "\r\n<small>Host by " + ProductLink() + "</small>\r\n";
    // A first snapshot has to be in place before any setter runs, because ChangeSettings starts
    // from a copy of the current one.
    settings_.Set(std::move(settings));
    SetApplicationID(DrawRandomLetters(kApplicationIdLength));
}

ComPtr<CKivHttpHost> CKivHttpHost::From(const VARIANT& value) {
    return IsObject(value) ? ObjectCast<CKivHttpHost>(value.punkVal) : nullptr;
}

ComPtr<CKivHttpHost> CKivHttpHost::Require(const VARIANT& value) {
    ComPtr<CKivHttpHost> host = From(value);
    if (!host) throw StatusError(TYPE_E_TYPEMISMATCH);
    return host;
}

// Works on a snapshot and holds a reference to each host. Callers run events while they walk the
// result, and those may change the contents without disturbing the walk.
std::vector<ComPtr<CKivHttpHost>> CKivHttpHost::AllIn(const CKivDictionary& contents) {
    std::vector<ComPtr<CKivHttpHost>> hosts;
    for (const auto& [name, value] : contents.Snapshot()) {
        if (auto host = From(value)) hosts.push_back(std::move(host));
    }
    return hosts;
}

// Walks with a list of pending hosts in place of recursion. If A holds itself, A is found, its
// folders put A on the list again, and the second A is skipped by its address. The bare addresses
// in `seen` can't be reused meanwhile, since `found` keeps a reference to each of those hosts.
std::vector<ComPtr<CKivHttpHost>> CKivHttpHost::AllBelow(const CKivDictionary& contents) {
    std::vector<ComPtr<CKivHttpHost>> found;
    // A folder can be attached in several places, even below itself.
    std::set<const CKivHttpHost*> seen;
    for (auto pending = AllIn(contents); !pending.empty();) {
        ComPtr<CKivHttpHost> host = std::move(pending.back());
        pending.pop_back();
        if (!seen.insert(host.get()).second) continue;
        std::ranges::move(AllIn(*host->Contents()), std::back_inserter(pending));
        found.push_back(std::move(host));
    }
    return found;
}

// With the keys `shop` and `shop\en`, the path `shop\en\a.htm` gives the folder of `shop\en` and
// the length 7. The index holds names only, so the folder itself is looked up afresh in the
// contents.
std::pair<ComPtr<CKivHttpHost>, size_t> CKivHttpHost::FolderFor(std::wstring_view path) const {
    const std::shared_ptr<const FolderKeys> folders = CurrentFolderKeys();
    size_t length = 0;
    const std::wstring* key = folders->keys.Longest(path, &length);
    if (!key) return {};
    // Null when the folder has left the contents since the keys were made.
    ComPtr<CKivHttpHost> folder = From(Contents()->Lookup(*key).value_or(Variant()));
    return {folder, folder ? length : 0};
}

// Made again after any change of the contents, which scripts may make at any time.
std::shared_ptr<const CKivHttpHost::FolderKeys> CKivHttpHost::CurrentFolderKeys() const {
    // The count is read before the snapshot is taken. A change in between then leaves new keys
    // under an old count, which costs one more rebuild; in the other order, old keys could pass
    // for current ones.
    const uint64_t changes = Contents()->changes();
    if (auto known = folder_keys_.Get(); known && known->changes == changes) return known;
    auto made = std::make_shared<FolderKeys>();
    made->changes = changes;
    // Of keys that fold alike, the first stays, as in the contents.
    for (const auto& [name, value] : Contents()->Snapshot()) {
        if (From(value)) made->keys.Add(name, name);
    }
    // Two threads may build the index at the same time. Each returns its own, and the one set last
    // is kept.
    folder_keys_.Set(made);
    return made;
}

// The exchange lets one caller through, however many threads come at once. A host's own start
// event runs before those of its folders.
void CKivHttpHost::StartApplication() {
    if (started_.exchange(true)) return;
    FireEvent(*this, L"OnApplicationStart", {.shows_host = true});
    for (const auto& folder : AllIn(*Contents())) folder->StartApplication();
}

// Takes the reverse order of the start: folders first, then this host's sessions, then its end
// event, so that session end events still run ahead of OnApplicationEnd. A host that isn't started
// is left alone, and one that has ended can be started again.
void CKivHttpHost::EndApplication() {
    if (!started_.exchange(false)) return;
    for (const auto& folder : AllIn(*Contents())) folder->EndApplication();
    while (const auto session = sessions_.TakeOldest()) EndSession(*session);
    FireEvent(*this, L"OnApplicationEnd", {});
}

void CKivHttpHost::ExpireSessions(std::chrono::sys_seconds now) {
    // A folder can be attached in several places, even below itself.
    if (!sessions_.AdvanceClock(now)) return;
    const std::chrono::minutes timeout(session_timeout_);
    // Each end runs an event. What a tick leaves, the next one ends, so that the clock's thread, and a server that is
    // closing, never wait long for a crowd of sessions that ended at once.
    const auto until = std::chrono::steady_clock::now() + kExpiryPerTick;
    // The time is looked at between sessions only, so an event that has begun is never cut short
    // and can overrun the limit.
    while (std::chrono::steady_clock::now() < until) {
        const ComPtr<CKivHttpSession> session = sessions_.TakeExpired(timeout);
        if (!session) break;
        EndSession(*session);
    }
    for (const auto& folder : AllIn(*Contents())) folder->ExpireSessions(now);
}

// An id that isn't known is not taken over: the new session goes out under its own key.
ComPtr<CKivHttpSession> CKivHttpHost::FindSession(std::string_view id, HttpExchange& exchange, CKivHttpContext& page) {
    if (ComPtr<CKivHttpSession> known = sessions_.Touch(id)) {
        exchange.session = known;
        return known;
    }
    const auto session = MakeObject<CKivHttpSession>(SessionTimeout());
    if (!sessions_.Add(*session)) return nullptr;
    // SendSessionCookie sends nothing for a session that isn't the exchange's own, so this has to
    // come before it.
    exchange.session = session;
    // Before the event, which may send the headers or give the session up.
    SendSessionCookie(*session, session->SessionKey());
    FireEvent(*this, L"OnSessionStart", {.page = &page, .session = session.get()});
    return session;
}

// The cookie is sent only if the session was still in the table, so a second call adds no second
// header. Its empty id replaces the key that the browser holds.
void CKivHttpHost::AbandonSession(CKivHttpSession& session) {
    if (sessions_.Remove(session)) SendSessionCookie(session, "");
}

// Ends the session and starts it again as the same object, so references that a page holds stay
// good. Taking it out of the table first means that of two callers only one goes on.
void CKivHttpHost::ResetSession(CKivHttpSession& session) {
    if (!CurrentThread().http_exchange || !sessions_.Remove(session)) return;
    {
        // These events belong to no request, so they can't reset the session in their turn.
        const ScopedValue no_request(CurrentThread().http_exchange, nullptr);
        EndSession(session);
        sessions_.Add(session, /*regardless=*/true);
        FireEvent(*this, L"OnSessionStart", {.session = &session});
    }
    // Has to wait until the scope above has closed, because the cookie is sent through the
    // thread's exchange, which is null inside it.
    SendSessionCookie(session, session.SessionKey());
}

// The event comes first, so that its handler can still read the session's values. They are cleared
// explicitly because the object may live on, as it does in ResetSession.
void CKivHttpHost::EndSession(CKivHttpSession& session) {
    FireEvent(*this, L"OnSessionEnd", {.session = &session});
    session.Contents()->RemoveAll();
}

// A page may hold another visitor's session, whose key must never reach its own.
void CKivHttpHost::SendSessionCookie(const CKivHttpSession& session, std::string_view id) const {
    HttpExchange* exchange = CurrentThread().http_exchange;
    if (!exchange || exchange->session.get() != &session) return;
    // For the application ID `ABC`, the key `42` and no domain, the header's value is `ABC=42;
    // path=/`. It is added raw, which relies on SetApplicationID and SetSessionDomain having
    // refused text that would end the line.
    std::string cookie = ApplicationID().append("=").append(id);
    if (const std::string domain = settings()->session_domain; !domain.empty()) cookie += "; domain=" + domain;
    exchange->response.AddRawHeader("Set-Cookie", cookie + "; path=/");
}

// The lock is for writers only. Without it, two of them could copy the same snapshot, and the
// second swap would drop the first one's change. If `change` throws, the old settings stay.
void CKivHttpHost::ChangeSettings(const std::function<void(SiteSettings&)>& change) {
    ScopedLock lock(settings_change_lock_);
    auto changed = std::make_shared<SiteSettings>(*settings());
    change(*changed);
    settings_.Set(std::move(changed));
}

void CKivHttpHost::AddDefault(const std::string& name) {
    ChangeSettings([&](SiteSettings& settings) { settings.default_documents.push_back(LowerCase(name)); });
}

// Without a key this gives the application object itself, and with one the item under that key.
Variant CKivHttpHost::Application(const VARIANT& key) const {
    return IsMissing(key) ? Variant(application_) : application_->Item(key);
}

// The object itself can't be replaced, so an assignment without a key is a type mismatch.
void CKivHttpHost::SetApplication(const VARIANT& key, const VARIANT& value) {
    if (IsMissing(key) || IsMissing(value)) throw StatusError(TYPE_E_TYPEMISMATCH);
    application_->SetItem(key, value);
}

// A path that can't be resolved throws before anything is stored, so the former sink stays in
// force.
void CKivHttpHost::SetEventSink(const std::string& path) {
    const std::optional<std::string> file = ResolveScriptPath(path);
    if (!file) throw StatusError(Win32Status(ERROR_INVALID_NAME));
    EventsFiles::NoteName(*file);
    SetSetting<&SiteSettings::event_sink>(*file);
}

void CKivHttpHost::SetSessionDomain(const std::string& domain) {
    RequireHeaderText(domain);
    SetSetting<&SiteSettings::session_domain>(domain);
}

void CKivHttpHost::SetApplicationID(const std::string& id) {
    RequireHeaderText(id);
    application_->SetApplicationID(id);
}

// Lines are kept as finished text, so the check has to come first. A name that is added twice
// gives two lines, not a replacement.
void CKivHttpHost::AddHeader(const std::string& name, const std::string& value) {
    RequireHeaderLine(name, value);
    ChangeSettings([&](SiteSettings& settings) { settings.header_lines += FormatHeaderLine(name, value); });
}

// The key loses its trailing separator, so `docs\` and `docs` name the same folder.
ComPtr<CKivHttpHost> CKivHttpHost::AddFolder(std::wstring_view path, std::wstring_view root) {
    auto folder = MakeObject<CKivHttpHost>(root);
    Contents()->SetAt(RootedPath(path), Variant(folder));
    return folder;
}

// Keys use backslashes, so `shop/en` is stored as `shop\en`. Require throws for anything but a
// host before the contents are touched.
void CKivHttpHost::AttachFolder(std::wstring path, const VARIANT& folder) {
    std::ranges::replace(path, L'/', L'\\');
    Contents()->SetAt(path, Variant(Require(folder)));
}

}  // namespace tavrix
