#include "server/pages/http_context.h"

#include "core/markup_escaping.h"
#include "core/paths.h"
#include "server/http/file_use.h"
#include "server/http/url_text.h"
#include "server/pages/http_script.h"
#include "storage/files/application_paths.h"
#include "storage/files/current_file_source.h"
#include "system/system.h"

namespace tavrix {
namespace {

constexpr wchar_t kExecuteFailed[] = L"The call to Server.Execute failed while loading the page.";
// Each level is an engine on the worker's stack.
constexpr size_t kMaxNesting = 32;
constexpr size_t kCopyBlockSize = 1024;

}  // namespace

const DispatchMap CKivHttpContext::kMembers = {
    Method<&CKivHttpContext::CreateObject>(L"CreateObject"),
    Method<&CKivHttpContext::HtmlEncode>(L"HtmlEncode"),
    Method<&CKivHttpContext::UrlEncode>(L"UrlEncode"),
    Property<&CKivHttpContext::ScriptTimeout, &CKivHttpContext::SetScriptTimeout>(L"ScriptTimeout"),
    Method<&CKivHttpContext::Execute>(L"Execute"),
    Property<&CKivHttpContext::GetLastError>(L"GetLastError"),
    Method<&CKivHttpContext::MapPath>(L"MapPath"),
    Method<&CKivHttpContext::Transfer>(L"Transfer"),
};

CKivHttpContext::CKivHttpContext(const HttpExchange& exchange) : root_(exchange.route.site->root), link_(exchange) {}

void CKivHttpContext::AddPageNamedItems(CKivScript& script) const {
    script.AddNameItem(L"Response", response_->dispatch());
    script.AddNameItem(L"Request", request_->dispatch());
    script.AddNameItem(L"Tavrix", CurrentSystem().get());
    script.AddNameItem(L"Application", link_.Get().route.application_host->application().get());
}

ComPtr<IDispatch> CKivHttpContext::CreateObject(const std::wstring& prog_id) const {
    const ComPtr<CKivSystem> system = CurrentSystem();
    if (!system) throw StatusError(E_UNEXPECTED);
    return system->CreateObject(prog_id);
}

// Wide throughout, so that no character is lost to the code page on the way.
std::wstring CKivHttpContext::HtmlEncode(const std::wstring& text) const {
    return EscapeHtml(text);
}

std::string CKivHttpContext::UrlEncode(const std::string& text) const {
    return EncodeUrlText(text);
}

// A context kept past its request neither runs a file into another page's answer nor ends that page.
// The file is run or shown as its own folder has it, whichever folder the calling page is in.
void CKivHttpContext::Execute(const VARIANT& path) {
    if (IsMissing(path)) return;
    const HttpExchange* exchange = link_.FindUnlessEnded();
    if (!exchange || response_->has_ended()) return;
    const std::optional<std::string> file = ResolveScriptPath(VariantToAnsiString(path));
    if (!file) throw DispatchError(kExecuteFailed);
    switch (UseOfNamedFile(*file, *exchange->route.site, *exchange->hosts)) {
        case FileUse::kForbidden:
            throw DispatchError(kExecuteFailed);
        case FileUse::kSend:
            return CopyFileToResponse(*file);
        case FileUse::kRunPage:
            return ExecuteScript(*file, /*is_page=*/true);
        case FileUse::kRunScript:
            return ExecuteScript(*file, /*is_page=*/false);
    }
}

void CKivHttpContext::ExecuteScript(const std::string& path, bool is_page) {
    const ComPtr<CKivScript> script = MakeScriptFor(is_page, root_, /*has_session=*/false);
    if (response_->nesting() >= kMaxNesting || script->Load(path) != 0) throw DispatchError(kExecuteFailed);
    {
        const CKivHttpResponse::ScriptScope running(*response_, *script);
        script->SetGlobalObjects();
        script->Run();
    }
    // The caller may be a component, which ending the page's own scripts has not reached.
    if (response_->has_ended()) response_->End();
}

void CKivHttpContext::CopyFileToResponse(const std::string& path) {
    const OpenedFile opened = OpenSourceFile(path);
    if (!opened.file || opened.file->is_packaged_script()) throw DispatchError(kExecuteFailed);
    ResponseWriter& writer = link_.Get().response;
    std::array<uint8_t, kCopyBlockSize> block;
    while (const size_t count = opened.file->Read(block)) {
        if (!writer.WriteBody(ByteSpan(block.data(), count))) break;
    }
}

ComPtr<CKivScriptError> CKivHttpContext::GetLastError() const {
    return link_.Find() ? response_->current_script().GetLastError() : nullptr;
}

std::string CKivHttpContext::MapPath(const VARIANT& path) const {
    if (IsMissing(path)) return {};
    // The empty name is the folder itself, as "." is, and both are spelled as folders are.
    std::string name = VariantToAnsiString(path);
    if (name.empty()) name = ".";
    std::string base = root_;
    if (const HttpExchange* exchange = link_.Find(); exchange && !IsPathSeparator(name.front())) {
        const std::string& file = exchange->route.file_path;
        base = file.substr(0, FindLastCharacter(file, '\\'));
    }
    // Joined within the application's own files, so that ".." stops at the application's folder.
    const std::optional<std::string> mapped = NormalizePath(base, name);
    if (!mapped) throw StatusError(Win32Status(ERROR_INVALID_NAME));
    return Narrow(ApplicationDirectory()) + mapped->substr(1);
}

void CKivHttpContext::Transfer(const VARIANT& path) {
    if (IsMissing(path)) return;
    Execute(path);
    if (link_.Find()) return response_->End();
    if (const ComPtr<CKivScriptSite> caller = CKivScriptSite::Current()) caller->EndScript(0);
}

}  // namespace tavrix
