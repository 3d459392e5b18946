/*
 * Maps a path's extension to a content type, reading the registry on a miss and keeping the answer
 * in a map that types_lock guards.
 */
#include "server/http/content_type.h"

#include <unordered_map>

#include "platform/lock.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "server/http/response_head.h"

namespace tavrix {
namespace {

constexpr char kUnknownType[] = "application/octet-stream";

CriticalSection types_lock;
std::unordered_map<std::string, std::string> known_types;

}  // namespace

std::string GetMimeType(std::string_view path) {
    const std::string_view name = path.substr(FindLastCharacter(path, '\\') + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return kUnknownType;
    const std::string extension = LowerCase(name.substr(dot));
    {
        // The lock is not held over the registry read, so two threads may miss together and both
        // store.
        ScopedLock lock(types_lock);
        if (const auto known = known_types.find(extension); known != known_types.end()) return known->second;
    }
    std::string type = ReadRegistryText(HKEY_CLASSES_ROOT, extension, "Content Type").value_or("");
    // The fallback is stored too, so an extension without a usable type isn't read again.
    if (type.empty() || !FitsOneLine(type)) type = kUnknownType;
    ScopedLock lock(types_lock);
    return known_types[extension] = std::move(type);
}

}  // namespace tavrix
