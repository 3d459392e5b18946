// Free of Windows headers.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace tavrix {

// What the command line of an executable without a package asks for.
struct LaunchMode {
    size_t script_word;  // The word that names the main script; those before it are not the script's.
    bool step_debug;
};

// Nothing when the command line is only the executable.
std::optional<LaunchMode> ChooseLaunchMode(std::span<const std::wstring> words);

}  // namespace tavrix
