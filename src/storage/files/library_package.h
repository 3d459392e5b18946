#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrix {

struct MountedLibrary {
    uint32_t number = 0;                     // From 0, in the order in which the process has mounted its libraries.
    std::wstring digest;                     // As FormatDigest shows it.
    std::optional<std::string> main_script;  // Its name in the current file source.
};

// Makes the members of a library package files of the application, below `folder`, for the rest of the run. Both paths
// start at the application's root.
//
// Mounts all members or none, and throws StatusError: REGDB_E_CLASSNOTREG for what is missing or no package,
// kDamagedData for a package that can't be read to its end.
MountedLibrary MountLibrary(std::string_view path, std::string_view folder);

}  // namespace tavrix
