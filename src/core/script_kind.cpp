#include "core/script_kind.h"

#include "platform/file_path.h"
#include "platform/text.h"

namespace tavrix {
namespace {

struct Extension {
    std::wstring_view folded;
    ScriptKind kind;
};

constexpr Extension kExtensions[] = {
    {L".KIV", ScriptKind::kScript},
    {L".ASP", ScriptKind::kPage},
    {L".WSC", ScriptKind::kEvents},
};

}  // namespace

ScriptKind ScriptKindOf(std::wstring_view name) {
    const std::wstring folded = FoldedFileName(name);
    for (const Extension& extension : kExtensions) {
        if (folded.size() > extension.folded.size() && folded.ends_with(extension.folded)) return extension.kind;
    }
    return ScriptKind::kNone;
}

ScriptKind ScriptKindOf(std::string_view name) {
    return ScriptKindOf(Widen(name));
}

}  // namespace tavrix
