#include "host/event_log.h"

#include "platform/lock.h"
#include "platform/registry.h"
#include "platform/resource_ids.h"
#include "platform/text.h"
#include "storage/files/application_paths.h"

namespace tavrix {
namespace {

void CloseEventSource(HANDLE source) {
    DeregisterEventSource(source);
}

// The viewer finds the text of an entry through the executable's message table.
bool RegisterSource(const std::string& source) {
    static Guarded<std::string> registered;
    if (registered.Get() == source) return true;
    const std::string key = R"(SYSTEM\CurrentControlSet\Services\Eventlog\Application\)" + source;
    if (FAILED(WriteRegistryText(HKEY_LOCAL_MACHINE, key, "EventMessageFile", Narrow(ModuleFileName(), CP_ACP))))
        return false;
    registered.Set(source);
    return true;
}

}  // namespace

void WriteEventLog(const std::string& service_name, WORD type, const std::string& text) {
    const std::string source = service_name.empty() ? "Tavrix" : service_name;
    if (!RegisterSource(source)) return;
    const UniqueResource<HANDLE, CloseEventSource> log(RegisterEventSourceA(nullptr, source.c_str()));
    const char* strings[] = {text.c_str()};
    if (log) ReportEventA(log.get(), type, 0, kEventMessageId, nullptr, 1, 0, strings, nullptr);
}

}  // namespace tavrix
