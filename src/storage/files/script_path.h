// The paths that scripts give to the file-system objects.
#pragma once

#include <optional>
#include <string>

#include "platform/win32.h"

namespace tavrix {

// The normal form of a path that begins with exactly one backslash, and so names a place in the application's folder.
// Nothing for any other path.
std::optional<std::wstring> VirtualPathOf(std::wstring_view path);

// The place on disk, without a final separator. A relative path starts in the application's folder and may leave it;
// a virtual path can't. One that holds a NUL throws StatusError.
std::wstring ResolvePath(std::wstring_view path);

// The same as the platform spells it in full, for a place that exists.
HRESULT ResolveExistingPath(std::wstring_view path, std::wstring* long_path);

}  // namespace tavrix
