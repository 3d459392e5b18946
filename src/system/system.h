#pragma once

#include <string>
#include <string_view>

#include "core/class_factory.h"
#include "core/safe_object.h"
#include "core/string_list.h"
#include "storage/files/file_system.h"
#include "system/collections/variant_dictionary.h"
#include "system/debug_application.h"
#include "system/folder_map.h"
#include "system/named_locks.h"
#include "system/system_services.h"

namespace tavrix {

// The System object, which scripts know as "Tavrix": it makes objects and holds what all scripts of the process share.
// Every member may be called from any thread.
class CKivSystem : public CKivSafeObject {
public:
    // Finds the script engines and fills the class registry. Throws DispatchError when there is no VBScript.
    explicit CKivSystem(SystemServices& services);
    ~CKivSystem() override;

    // Registers a class that is never stored, under a class id that is unique in this run of the process only.
    static void RegisterTransientClass(std::wstring_view prog_id, CKivClassFactory::Creator create);
    // The registry doesn't keep the object alive.
    static void RegisterSingleton(IDispatch* object, std::wstring_view prog_id);

    void LockNamed(std::string_view name) { locks_.Lock(name); }
    void UnlockNamed(std::string_view name) { locks_.Unlock(name); }
    // Every host of scripts calls this after each run, so that a script which forgets a lock doesn't keep it.
    void ReleaseThreadLocks() { locks_.ReleaseAll(); }

    DebugApplication& debug_application() { return debug_application_; }

    Variant Item(const VARIANT& key) const;
    void SetItem(const VARIANT& key, const VARIANT& value);
    const ComPtr<CKivVariantDictionary>& Contents() const { return contents_; }
    ComPtr<IUnknown> NewEnum() const;

    const ComPtr<CKivFolderMap>& Folders() const { return folders_; }
    void AddFolder(std::wstring_view name, std::wstring_view path) { folders_->AddFolder(name, path); }
    void RemoveFolder(std::wstring_view name) { folders_->RemoveFolder(name); }

    void Lock(const VARIANT& name) { locks_.Lock(VariantToAnsiString(name)); }
    void Unlock(const VARIANT& name) { locks_.Unlock(VariantToAnsiString(name)); }
    bool TryLock(const VARIANT& name) { return locks_.TryLock(VariantToAnsiString(name)); }

    ComPtr<IDispatch> Encoding() const { return services_.Encoding(); }
    ComPtr<IDispatch> SysInfo() const { return services_.SysInfo(); }
    const ComPtr<CKivFileSystem>& FileSystem() const { return file_system_; }
    ComPtr<CKivStringList> Scripts() const;
    std::string Version() const;
    std::wstring ApplicationName() const;
    std::wstring ApplicationPath() const;
    std::wstring ScriptName() const;
    std::wstring MapPath(const std::string& path) const;

    Variant Config(const VARIANT& section, const VARIANT& key) const;
    void SetConfig(const VARIANT& section, const VARIANT& key, const VARIANT& value);
    std::string ConfigFile() const { return config_file_.Get(); }
    void SetConfigFile(const std::string& path) { config_file_.Set(path); }

    ComPtr<IDispatch> LoadObject(const std::string& path, const VARIANT& on_main_thread) const;
    ComPtr<IDispatch> CreateObject(const std::wstring& prog_id) const;
    void RegisterClass(const std::wstring& name, const VARIANT& fields);
    void LoadLibrary(const std::string& path, const VARIANT& folder);
    void Sleep(LONG milliseconds) const;

private:
    static const DispatchMap kMembers;
    const DispatchMap& members() const override { return kMembers; }

    SystemServices& services_;
    DebugApplication debug_application_;
    Guarded<std::string> config_file_;
    NamedLocks locks_;
    const ComPtr<CKivVariantDictionary> contents_ = MakeObject<CKivVariantDictionary>(ArrayMode::kOff);
    const ComPtr<CKivFolderMap> folders_ = MakeObject<CKivFolderMap>();
    const ComPtr<CKivFileSystem> file_system_ = MakeObject<CKivFileSystem>();
};

// The process's System object: null before the application starts to run and after shut-down.
ComPtr<CKivSystem> CurrentSystem();
void SetCurrentSystem(ComPtr<CKivSystem> system);

// ReleaseThreadLocks of the current System object, if there is one.
void ReleaseNamedLocks();

}  // namespace tavrix
