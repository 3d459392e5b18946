#include "server/pages/http_script.h"

#include "core/paths.h"
#include "core/script_kind.h"
#include "platform/ascii.h"

namespace tavrix {

std::string_view CKivHttpScript::TextBlock(LONG index) const {
    return static_cast<size_t>(index) < text_blocks_.size() ? text_blocks_[index] : std::string_view();
}

bool CKivHttpScript::AppendSource(std::string_view bytes) {
    const std::optional<std::wstring> unicode = DecodeSignedUtf16(bytes);
    return unicode ? TranslatePage(Narrow(*unicode)) : TranslatePage(bytes);
}

bool CKivHttpScript::TranslatePage(std::string_view page) {
    return std::ranges::all_of(ParsePage(page), [this](const PagePiece& piece) { return Translate(piece); });
}

bool CKivHttpScript::Translate(const PagePiece& piece) {
    using enum PagePiece::Kind;
    AddLineMap(piece.line);
    switch (piece.kind) {
        case kText:
            AppendProgram(L"Response.WriteBlock(" + std::to_wstring(text_blocks_.size()) + L")");
            text_blocks_.emplace_back(piece.text);
            return true;
        case kCode:
            AppendProgram(Widen(piece.text));
            return true;
        case kExpression:
            AppendProgram(L"Response.Write(" + Widen(piece.text) + L")");
            return true;
        case kDirective:
            ApplyDirective(piece.text, piece.value);
            return true;
        case kIncludeFile:
        case kIncludeVirtual:
            return Include(piece);
        case kUnclosedBlock:
            SetParseError("The Script block lacks the close of script tag (%>).", piece.line);
    }
    return false;
}

bool CKivHttpScript::Include(const PagePiece& piece) {
    std::optional<std::string> path(piece.text);
    if (piece.kind == PagePiece::Kind::kIncludeVirtual) path = NormalizePath(root_, piece.text);
    if (!path || ScriptKindOf(piece.text) == ScriptKind::kScript || ScriptKindOf(piece.text) == ScriptKind::kEvents) {
        SetParseError("Cannot include file \"" + std::string(piece.text) + "\"", piece.line);
        return false;
    }
    return ExpandInclude(*path, piece.line);
}

void CKivHttpScript::ApplyDirective(std::string_view name, std::string_view value) {
    if (EqualsNoCase(name, "LANGUAGE")) {
        settings().language = value;
    } else if (EqualsNoCase(name, "ENABLESESSIONSTATE")) {
        has_session_ = EqualsNoCase(value, "True");
    } else if (EqualsNoCase(name, "DEBUG")) {
        settings().TurnDebugOn(value);
    } else if (EqualsNoCase(name, "TRANSACTION")) {
        settings().SetTransaction(value);
    }
}

ComPtr<CKivScript> MakeScriptFor(bool is_page, const std::string& root, bool has_session) {
    if (is_page) return MakeObject<CKivHttpScript>(root, has_session);
    return MakeObject<CKivScript>();
}

}  // namespace tavrix
