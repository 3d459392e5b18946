#pragma once

#include <memory>
#include <vector>

#include "core/contents.h"
#include "core/folder_prefixes.h"
#include "server/http/site_settings.h"
#include "server/pages/application.h"
#include "server/pages/session_table.h"

namespace tavrix {

class CKivHttpContext;
class HttpExchange;

// One web application: a virtual host, or a folder of one. Its contents hold its own folders by their keys. Any thread
// may call; a request goes on with the settings that it began with. No event runs under a lock, so events and pages
// may take named locks as they like.
class CKivHttpHost : public CKivContents {
public:
    explicit CKivHttpHost(std::wstring_view root);

    // The host that a value holds, or null. Require throws in place of that.
    static ComPtr<CKivHttpHost> From(const VARIANT& value);
    static ComPtr<CKivHttpHost> Require(const VARIANT& value);
    static std::vector<ComPtr<CKivHttpHost>> AllIn(const CKivDictionary& contents);
    // Every host among the contents and every folder below them, once each.
    static std::vector<ComPtr<CKivHttpHost>> AllBelow(const CKivDictionary& contents);

    // The folder among the contents whose key is the longest that leads `path`, compared as file names are, and the
    // length of that key; null and 0 without one. `path` is confined, as the keys of AddFolder are.
    std::pair<ComPtr<CKivHttpHost>, size_t> FolderFor(std::wstring_view path) const;

    std::shared_ptr<const SiteSettings> settings() const { return settings_.Get(); }
    const ComPtr<CKivApplication>& application() const { return application_; }

    // These three reach the folders too.
    void StartApplication();
    void EndApplication();
    void ExpireSessions(std::chrono::sys_seconds now);

    // The live session of that id, or else a new one, whose start event has run and whose cookie is in the response;
    // null when the process holds as many sessions as it may.
    ComPtr<CKivHttpSession> FindSession(std::string_view id, HttpExchange& exchange, CKivHttpContext& page);
    void AbandonSession(CKivHttpSession& session);
    void ResetSession(CKivHttpSession& session);

private:
    template <auto Setting>
    using SettingType = std::remove_cvref_t<decltype(SiteSettings().*Setting)>;

    static const DispatchMap kMembers;
    const DispatchMap& members() const override { return kMembers; }

    template <auto Setting>
    static DispatchEntry SettingProperty(std::wstring_view name) {
        return Property<&CKivHttpHost::GetSetting<Setting>, &CKivHttpHost::SetSetting<Setting>>(name);
    }
    template <auto Setting>
    SettingType<Setting> GetSetting() const {
        return (*settings()).*Setting;
    }
    template <auto Setting>
    void SetSetting(const SettingType<Setting>& value) {
        ChangeSettings([&](SiteSettings& settings) { settings.*Setting = value; });
    }
    void ChangeSettings(const std::function<void(SiteSettings&)>& change);

    void AddDefault(const std::string& name);
    Variant Application(const VARIANT& key) const;
    void SetApplication(const VARIANT& key, const VARIANT& value);
    LONG SessionTimeout() const { return session_timeout_; }
    void SetSessionTimeout(LONG minutes) { session_timeout_ = std::max<LONG>(minutes, 0); }
    void SetEventSink(const std::string& path);
    // The two that go into the session cookie throw "Header Error" for text that would end its line.
    void SetSessionDomain(const std::string& domain);
    std::string ApplicationID() const { return application_->ApplicationID(); }
    void SetApplicationID(const std::string& id);
    void AddHeader(const std::string& name, const std::string& value);
    ComPtr<CKivHttpHost> AddFolder(std::wstring_view path, std::wstring_view root);
    void AttachFolder(std::wstring path, const VARIANT& folder);

    void EndSession(CKivHttpSession& session);
    void SendSessionCookie(const CKivHttpSession& session, std::string_view id) const;

    // The keys of the folders among the contents, each with its own spelling.
    struct FolderKeys {
        uint64_t changes = 0;
        FolderPrefixes<std::wstring> keys;
    };
    std::shared_ptr<const FolderKeys> CurrentFolderKeys() const;

    mutable Guarded<std::shared_ptr<const FolderKeys>> folder_keys_;
    CriticalSection settings_change_lock_;
    Guarded<std::shared_ptr<const SiteSettings>> settings_;
    std::atomic<LONG> session_timeout_ = 20;
    const ComPtr<CKivApplication> application_ = MakeObject<CKivApplication>();

    std::atomic<bool> started_ = false;
    SessionTable sessions_{*this};
};

}  // namespace tavrix
