#include "host/script/script_directives.h"

#include <algorithm>
#include <optional>

#include "platform/ascii.h"

namespace tavrix {
namespace {

using Kind = ScriptDirective::Kind;

constexpr std::wstring_view kBlanks = L" \t";
constexpr std::wstring_view kBlanksAndLineEnds = L" \t\r\n";

constexpr std::pair<std::wstring_view, Kind> kDirectiveNames[] = {
    {L"#include", Kind::kInclude},
    {L"#language", Kind::kLanguage},
    {L"#debug", Kind::kDebug},
    {L"#transaction", Kind::kTransaction},
};

std::wstring_view TakeWhile(std::wstring_view& text, std::wstring_view characters) {
    const std::wstring_view run = text.substr(0, text.find_first_not_of(characters));
    text.remove_prefix(run.size());
    return run;
}

std::optional<Kind> TakeName(std::wstring_view& text) {
    for (const auto& [name, kind] : kDirectiveNames) {
        if (StartsWithNoCase(text, name) && text.find_first_of(kBlanks) == name.size()) {
            text.remove_prefix(name.size());
            return kind;
        }
    }
    return std::nullopt;
}

std::wstring_view TakeValue(std::wstring_view& text) {
    TakeWhile(text, kBlanks);
    if (text.starts_with(L'"')) text.remove_prefix(1);
    std::wstring_view value = text.substr(0, text.find_first_of(L"\r\n"));
    text.remove_prefix(value.size());
    value = value.substr(0, value.find_last_not_of(kBlanks) + 1);
    if (value.ends_with(L'"')) value.remove_suffix(1);
    return value;
}

}  // namespace

ScriptFileParts SplitDirectives(std::wstring_view text) {
    ScriptFileParts parts;
    for (;;) {
        parts.code_line += std::ranges::count(TakeWhile(text, kBlanksAndLineEnds), L'\n');
        const std::optional<Kind> kind = TakeName(text);
        if (!kind) break;
        parts.directives.push_back({*kind, TakeValue(text), parts.code_line});
    }
    parts.code = text;
    return parts;
}

}  // namespace tavrix
