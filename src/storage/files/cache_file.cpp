#include "storage/files/cache_file.h"

#include "core/paths.h"
#include "core/script_kind.h"
#include "platform/text.h"

namespace tavrix {

std::wstring MemberKey(std::wstring_view name) {
    std::wstring key = LowerCase(name);
    if (!key.starts_with(L'\\')) key.insert(0, 1, L'\\');
    return key;
}

FileCacheEntry::FileCacheEntry(std::wstring_view key, std::vector<uint8_t> content, std::chrono::sys_seconds file_time)
    : bytes(std::move(content)), time(file_time), is_script(ScriptKindOf(key) != ScriptKind::kNone) {}

}  // namespace tavrix
