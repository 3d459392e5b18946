#include "system/system.h"

#include <cstring>

#include "core/class_registry.h"
#include "core/script_paths.h"
#include "platform/processor_gate.h"
#include "platform/safe_array.h"
#include "storage/files/application_paths.h"
#include "storage/files/disk_source.h"
#include "storage/files/library_package.h"
#include "system/collections/variant_struct.h"
#include "system/engine_probe.h"
#include "system/ini_file.h"
#include "system/object_context.h"
#include "system/version_resource.h"

namespace tavrix {
namespace {

Guarded<ComPtr<CKivSystem>> current_system;

CLSID NewTransientClassId() {
    static std::atomic<uint32_t> last_number = 0;
    const uint32_t number = ++last_number;
    CLSID class_id = {0x65946594, 0x6594, 0x6594, {}};
    std::memcpy(class_id.Data4, &number, sizeof number);
    return class_id;
}

}  // namespace

const DispatchMap CKivSystem::kMembers = {
    Property<&CKivSystem::Item, &CKivSystem::SetItem>(L"Item").WithId(DISPID_VALUE),
    Property<&CKivSystem::Contents>(L"Contents"),
    Property<&CKivSystem::NewEnum>(L"_NewEnum").WithId(DISPID_NEWENUM),
    Property<&CKivSystem::Folders>(L"Folders"),
    Method<&CKivSystem::AddFolder>(L"AddFolder"),
    Method<&CKivSystem::RemoveFolder>(L"RemoveFolder"),
    Method<&CKivSystem::Lock>(L"Lock"),
    Method<&CKivSystem::Unlock>(L"Unlock"),
    Method<&CKivSystem::TryLock>(L"TryLock"),
    Property<&CKivSystem::Encoding>(L"Encoding"),
    Property<&CKivSystem::SysInfo>(L"SysInfo"),
    Property<&CKivSystem::FileSystem>(L"FileSystem"),
    Property<&CKivSystem::Scripts>(L"Scripts"),
    Property<&CKivSystem::Version>(L"Version"),
    Property<&CKivSystem::ApplicationName>(L"ApplicationName"),
    Property<&CKivSystem::ApplicationPath>(L"ApplicationPath"),
    Property<&CKivSystem::ScriptName>(L"ScriptName"),
    Method<&CKivSystem::MapPath>(L"MapPath"),
    Property<&CKivSystem::Config, &CKivSystem::SetConfig>(L"Config"),
    Property<&CKivSystem::ConfigFile, &CKivSystem::SetConfigFile>(L"ConfigFile"),
    Method<&CKivSystem::LoadObject>(L"LoadObject"),
    Method<&CKivSystem::CreateObject>(L"CreateObject"),
    Method<&CKivSystem::RegisterClass>(L"RegisterClass"),
    Method<&CKivSystem::LoadLibrary>(L"LoadLibrary"),
    Method<&CKivSystem::Sleep>(L"Sleep"),
};

CKivSystem::CKivSystem(SystemServices& services)
    : services_(services), config_file_(IniFile::PathFor(Narrow(ApplicationFilePath()))) {
    if (!ProbeScriptEngine(L"VBScript", L"Set scriptObject = Err")) {
        throw DispatchError(L"Cannot initializes the scripting engine !!!");
    }
    ProbeScriptEngine(L"JScript", L"var scriptObject = new Object()");

    SetVirtualFolderResolver([folders = folders_](std::wstring_view name) { return folders->Resolve(name); });
    RegisterSingleton(dispatch(), L"tavrix");
    services_.RegisterClasses();
}

CKivSystem::~CKivSystem() {
    ClassRegistry::Clear();
    SetVirtualFolderResolver(nullptr);
}

void CKivSystem::RegisterTransientClass(std::wstring_view prog_id, CKivClassFactory::Creator create) {
    ClassRegistry::Register(prog_id, NewTransientClassId(), MakeObject<CKivClassFactory>(std::move(create)));
}

void CKivSystem::RegisterSingleton(IDispatch* object, std::wstring_view prog_id) {
    RegisterTransientClass(prog_id, [object] { return ComPtr<IUnknown>(object); });
}

Variant CKivSystem::Item(const VARIANT& key) const {
    return contents_->Item(key);
}

void CKivSystem::SetItem(const VARIANT& key, const VARIANT& value) {
    ThrowIfFailed(contents_->Add(key, value));
}

ComPtr<IUnknown> CKivSystem::NewEnum() const {
    return contents_->NewEnum();
}

ComPtr<CKivStringList> CKivSystem::Scripts() const {
    const auto traces = MakeObject<CKivStringList>();
    for (const ComPtr<IDispatch>& trace : services_.RunningScriptTraces()) traces->Append(Variant(trace));
    return traces;
}

std::string CKivSystem::Version() const {
    return SystemCaption();
}

std::wstring CKivSystem::ApplicationName() const {
    return ApplicationFilePath();
}

std::wstring CKivSystem::ApplicationPath() const {
    return ApplicationDirectory();
}

std::wstring CKivSystem::ScriptName() const {
    const std::optional<std::string> file = services_.CurrentScriptFile();
    return file ? Widen(*file) : ApplicationFilePath();
}

std::wstring CKivSystem::MapPath(const std::string& path) const {
    const std::optional<std::string> normal = NormalizePath(path);
    if (!normal) throw StatusError(Win32Status(ERROR_INVALID_NAME));
    return ApplicationDirectory() + Widen(normal->empty() ? "" : normal->substr(1));
}

Variant CKivSystem::Config(const VARIANT& section, const VARIANT& key) const {
    const IniFile file(ConfigFile());
    if (IsMissing(section)) return MakeVariantArray(file.Sections());
    if (IsMissing(key)) return MakeVariantArray(file.Keys(VariantToAnsiString(section)));
    return Variant(file.Read(VariantToAnsiString(section), VariantToAnsiString(key)));
}

void CKivSystem::SetConfig(const VARIANT& section, const VARIANT& key, const VARIANT& value) {
    const IniFile file(ConfigFile());
    ThrowIfFailed(file.Write(VariantToAnsiString(section), VariantToAnsiString(key), VariantToAnsiString(value)));
}

ComPtr<IDispatch> CKivSystem::LoadObject(const std::string& path, const VARIANT& on_main_thread) const {
    return services_.LoadComponent(path, VariantToBool(on_main_thread, false));
}

ComPtr<IDispatch> CKivSystem::CreateObject(const std::wstring& prog_id) const {
    CLSID class_id;
    ThrowIfFailed(ClassRegistry::CLSIDFromProgID(prog_id.c_str(), &class_id));

    ComPtr<IDispatch> object;
    if (ClassRegistry::IsRegistered(class_id)) {
        ThrowIfFailed(ClassRegistry::CreateInstance(class_id, nullptr, IID_IDispatch, object.PutVoid()));
    } else if (const auto context = CurrentObjectContext()) {
        // So that the objects of a transactional script take part in its transaction.
        ThrowIfFailed(context->CreateInstance(class_id, IID_IDispatch, object.PutVoid()));
    } else {
        ThrowIfFailed(PlatformCoCreateInstance(class_id, CLSCTX_ALL, IID_IDispatch, object.PutVoid()));
    }
    return object;
}

void CKivSystem::RegisterClass(const std::wstring& name, const VARIANT& fields) {
    if (IsMissing(fields)) return services_.RegisterComponent(Narrow(name));
    std::wstring field_list;
    ThrowIfFailed(VariantToString(fields, &field_list));
    RegisterStructType(name, field_list);
}

void CKivSystem::LoadLibrary(const std::string& path, const VARIANT& folder) {
    const std::optional<std::string> file = ResolveAgainstFile(services_.CurrentScriptFile().value_or(""), path);
    if (!file) throw StatusError(REGDB_E_CLASSNOTREG);
    const MountedLibrary library = MountLibrary(*file, VariantToAnsiString(folder));
    services_.PinSysInfoItem(L"LIB_" + std::to_wstring(library.number), library.digest);
    if (library.main_script) services_.RunLibraryScript(*library.main_script);
}

void CKivSystem::Sleep(LONG milliseconds) const {
    const ProcessorGate::Waiting waiting;
    ::Sleep(static_cast<DWORD>(milliseconds));
}

ComPtr<CKivSystem> CurrentSystem() {
    return current_system.Get();
}

void ReleaseNamedLocks() {
    if (const ComPtr<CKivSystem> system = CurrentSystem()) system->ReleaseThreadLocks();
}

void SetCurrentSystem(ComPtr<CKivSystem> system) {
    current_system.Set(std::move(system));
}

}  // namespace tavrix
