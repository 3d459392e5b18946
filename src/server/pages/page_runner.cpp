#include "server/pages/page_runner.h"

#include "core/markup_escaping.h"
#include "platform/format.h"
#include "platform/processor_gate.h"
#include "server/http/static_file.h"
#include "server/http/throttled_log.h"
#include "server/pages/form_text.h"
#include "server/pages/http_context.h"
#include "server/pages/http_script.h"
#include "system/system.h"

namespace tavrix {
namespace {

// Sessions end a minute or more after their last use, and so make room.
constexpr int kSessionRetryAfterSeconds = 60;

std::string ErrorText(const SiteSettings& site, const ScriptFailure& failure) {
    if (!site.error_message.empty()) return site.error_message;
    std::string text = "<font face=\"Arial\" size=2><p>" + EscapeHtml(failure.source);
    if (failure.number != 0) text += Format(" '%08lx'\r\n", failure.number);
    return text + "<p>" + EscapeHtml(failure.description) + "\r\n<p>" + EscapeHtml(failure.file) + ", line " +
           std::to_string(failure.line) + "</font><p><hr>\r\n<small>Host by " + ProductLink() +
           "</small>\r\n</body></html>";
}

bool HasSession(const CKivScript& script, const SiteSettings& site) {
    const auto* page = dynamic_cast<const CKivHttpScript*>(&script);
    return page ? page->has_session() : site.enable_session;
}

ComPtr<CKivHttpSession> FindSession(HttpExchange& exchange, CKivHttpContext& context) {
    CKivHttpHost& host = *exchange.route.application_host;
    const std::string id = CutCookie(exchange.request.cookies, host.application()->ApplicationID());
    return host.FindSession(id, exchange, context);
}

// Pages that need no new session, and files, go on as before.
HttpStatus RefuseNewSession(HttpExchange& exchange) {
    static ThrottledLog log;
    log.Write(Format("A new session was refused: the process holds %u sessions, as many as it may.",
                     static_cast<unsigned>(SessionTable::Limit())));
    exchange.response.DropOutput();
    exchange.response.AddRawHeader("Retry-After", std::to_string(kSessionRetryAfterSeconds));
    return HttpStatus::kServiceUnavailable;
}

Outcome RunLoaded(HttpExchange& exchange, CKivScript& script) {
    const SiteSettings& site = *exchange.route.site;
    const auto context = MakeObject<CKivHttpContext>(exchange);
    CKivHttpResponse& response = context->response();
    const ScopedValue current(CurrentThread().http_exchange, &exchange);
    const CKivHttpResponse::ScriptScope running(response, script);
    exchange.worker.page.Set(script.site());
    const ScopeExit finished([&] {
        exchange.worker.page.Set(nullptr);
        ReleaseNamedLocks();
    });

    // Before the script holds the page's objects, which hold the script in turn until it has run and closed.
    ComPtr<CKivHttpSession> found;
    if (HasSession(script, site) && !(found = FindSession(exchange, *context))) {
        script.Close();
        return RefuseNewSession(exchange);
    }
    script.AddNameItem(L"Server", context.get());
    context->AddPageNamedItems(script);
    std::optional<CKivHttpSession::PageUse> session;
    if (found) {
        script.AddNameItem(L"Session", found.get());
        session.emplace(std::move(found));
    }
    const LONG result = response.has_ended() ? 0 : script.Run();
    if (!exchange.response.headers_sent()) context->request().SendChangedCookies();
    if (result != 0) exchange.response.WriteBody(ErrorText(site, script.failure()));
    // The terminators of the script's objects may still write.
    script.Close();

    if (response.mapped_file().empty()) return result == 0 ? HttpStatus::kOk : static_cast<HttpStatus>(result);
    exchange.response.DropOutput();
    return ServeMappedFile(exchange, response.mapped_file());
}

}  // namespace

// Translating and running a page keeps a processor busy, but for the times it waits.
Outcome RunPage(HttpExchange& exchange, bool is_page) {
    const ProcessorGate::Pass pass = ProcessorGate::ForProcess().Enter();
    const SiteSettings& site = *exchange.route.site;
    const ComPtr<CKivScript> script = MakeScriptFor(is_page, site.root, site.enable_session);
    script->settings().enable_debug = site.enable_debug;
    if (!site.language.empty()) script->settings().language = site.language;
    const LONG loaded = script->Load(exchange.route.file_path);
    if (loaded == kScriptNotFound) return std::nullopt;

    ResponseWriter& response = exchange.response;
    response.BeginOutput();
    response.SetResponseHeader("Content-Type", "text/html");
    response.SetResponseHeader("Cache-control", "private");
    if (loaded == 0) return RunLoaded(exchange, *script);
    response.WriteBody(ErrorText(site, script->failure()));
    return HttpStatus::kInternalError;
}

}  // namespace tavrix
