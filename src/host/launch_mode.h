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

// The service's name when the script's own words are exactly those of a start by the service manager.
std::optional<std::wstring> DispatchedService(std::span<const std::wstring> script_words);

}  // namespace tavrix
