#include "host/script/script.h"

#include <algorithm>

#include "core/script_paths.h"
#include "host/script/script_directives.h"
#include "storage/files/current_file_source.h"

namespace tavrix {

std::optional<std::string> ResolveScriptPath(std::string_view path) {
    const ComPtr<CKivScriptSite> caller = CKivScriptSite::Current();
    return ResolveAgainstFile(caller ? caller->file() : "", path);
}

const DispatchMap CKivScript::kMembers = {
    Property<nullptr, &CKivScript::SetSource>(L"Source"),
    Property<&CKivScript::Language, &CKivScript::SetLanguage>(L"Language"),
    Property<&CKivScript::EnableDebug, &CKivScript::SetEnableDebug>(L"EnableDebug"),
    Property<&CKivScript::StepDebug, &CKivScript::SetStepDebug>(L"StepDebug"),
    Property<&CKivScript::Transaction, &CKivScript::SetTransaction>(L"Transaction"),
    Method<&CKivScript::Load>(L"Load"),
    Method<&CKivScript::AddNameItem>(L"AddNameItem"),
    Method<&CKivScript::Run>(L"Run"),
    Method<&CKivScript::Close>(L"Close"),
    Method<&CKivScript::SetGlobalObjects>(L"SetGlobalObjects"),
    Method<&CKivScript::GetLastError>(L"GetLastError"),
};

LONG CKivScript::Load(const std::string& path) {
    ReplaceSite();
    const std::optional<std::string> file = ResolveScriptPath(path);
    if (!file) return kScriptNotFound;
    BeforeLoad();
    if (const LONG result = AppendFile(*file); result != 0) return result;
    return Compile(*file) && AfterCompile() ? 0 : kScriptLoadFailed;
}

void CKivScript::SetSource(const std::wstring& text) {
    ReplaceSite();
    assembly_.program = text;
    Compile("");
}

LONG CKivScript::Run() {
    const ComPtr<CKivScriptSite> site = site_;
    site->RunScript();
    const LONG result = site->EndScript(0);
    if (result != 0) failure_ = site->failure();
    return result;
}

void CKivScript::Close() {
    ReplaceSite();
    settings_ = {.language = settings_.language};
}

ComPtr<CKivScriptError> CKivScript::GetLastError() const {
    return MakeObject<CKivScriptError>(failure_.line != 0 ? failure_ : site_->failure());
}

bool CKivScript::AppendSource(std::string_view bytes) {
    const std::optional<std::wstring> unicode = DecodeSignedUtf16(bytes);
    const std::wstring text = unicode ? *unicode : Widen(bytes);
    const ScriptFileParts parts = SplitDirectives(text);
    for (const ScriptDirective& directive : parts.directives) {
        const std::string value = Narrow(directive.value);
        switch (directive.kind) {
            case ScriptDirective::Kind::kInclude:
                if (!ExpandInclude(LowerCase(value), directive.line)) return false;
                break;
            case ScriptDirective::Kind::kLanguage:
                settings_.language = value;
                break;
            case ScriptDirective::Kind::kDebug:
                settings_.SetDebug(value);
                break;
            case ScriptDirective::Kind::kTransaction:
                settings_.SetTransaction(value);
                break;
        }
    }
    AddLineMap(parts.code_line);
    AppendProgram(parts.code);
    return true;
}

bool CKivScript::ExpandInclude(std::string_view path, uint32_t line) {
    const std::optional<std::string> file = ResolveAgainstFile(assembly_.open_files.back(), path);
    const auto is_same = [&](const std::string& open) { return LowerCase(open) == LowerCase(*file); };
    if (file && std::ranges::any_of(assembly_.open_files, is_same)) {
        SetParseError("Cyclic Include \"" + *file + "\"", line);
        return false;
    }
    const LONG result = file ? AppendFile(*file) : kScriptNotFound;
    if (result == kScriptNotFound)
        SetParseError("Include File \"" + file.value_or(std::string(path)) + "\" not found.", line);
    return result == 0;
}

void CKivScript::AddLineMap(uint32_t line) {
    assembly_.lines.Add(assembly_.line_count, {assembly_.open_files.back(), line});
}

void CKivScript::AppendProgram(std::wstring_view code) {
    assembly_.program.append(code).append(L"\r\n");
    assembly_.line_count += std::ranges::count(code, L'\n') + 1;
}

void CKivScript::SetParseError(std::string description, uint32_t line) {
    failure_ = {.source = "Tavrix script parser error",
                .file = assembly_.open_files.back(),
                .line = static_cast<LONG>(line),
                .description = std::move(description)};
}

void CKivScript::ReplaceSite() {
    std::exchange(site_, MakeObject<CKivScriptSite>())->CloseEngine();
    failure_ = {};
    assembly_ = {};
}

LONG CKivScript::AppendFile(const std::string& path) {
    const OpenedFile opened = OpenSourceFile(path);
    if (!opened.file && SUCCEEDED(opened.failure)) return kScriptNotFound;
    assembly_.open_files.push_back(path);
    const ScopeExit leave([&] { assembly_.open_files.pop_back(); });

    std::string bytes;
    const HRESULT status = FAILED(opened.failure) ? opened.failure : CatchStatus([&] {
        bytes = ReadWholeFile(*opened.file);
        return S_OK;
    });
    if (FAILED(status)) {
        SetParseError(Narrow(SystemMessage(status)), 1);
        return kScriptLoadFailed;
    }
    return bytes.empty() || AppendSource(bytes) ? 0 : kScriptLoadFailed;
}

bool CKivScript::Compile(const std::string& file) {
    Assembly assembly = std::exchange(assembly_, {});
    const bool compiled = site_->Compile(settings_, assembly.program, file, std::move(assembly.lines));
    if (!compiled) KeepSiteFailure();
    return compiled;
}

}  // namespace tavrix
