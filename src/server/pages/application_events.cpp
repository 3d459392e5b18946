/*
 * Builds a new script object for every event, gives it the objects it may see, starts it, calls
 * the function and closes it.
 */
#include "server/pages/application_events.h"

#include "host/components/script_object.h"
#include "server/http/http_host.h"
#include "server/pages/http_context.h"
#include "system/system.h"

namespace tavrix {

void FireEvent(CKivHttpHost& host, const wchar_t* name, const EventScope& scope) noexcept {
    RunIsolated([&] {
        const auto settings = host.settings();
        const auto events = MakeObject<CKivScriptObject>();
        // A load that fails ends the event quietly, before any object is made for it.
        if (events->Load(settings->event_sink) != 0) return;

        if (scope.page) {
            scope.page->AddPageNamedItems(*events);
        } else {
            events->AddNameItem(L"Server", MakeObject<CKivHttpContext>(settings->root).get());
            events->AddNameItem(L"Application", host.application().get());
        }
        if (scope.session) events->AddNameItem(L"Session", scope.session);
        if (scope.shows_host) events->AddNameItem(L"Host", &host);

        // Runs when the block is left, after Close or on an exception, so an event can't keep a
        // named lock.
        const ScopeExit unlock(ReleaseNamedLocks);
        if (events->Start()) events->CallEvent(name);
        events->Close();
    });
}

}  // namespace tavrix
