#include "host/launch_mode.h"

#include "platform/ascii.h"

namespace tavrix {

std::optional<LaunchMode> ChooseLaunchMode(std::span<const std::wstring> words) {
    if (words.size() < 2) return std::nullopt;
    if (words.size() >= 3 && EqualsNoCase(words[1], L"-debug")) return LaunchMode{2, true};
    if (words.size() >= 3 && EqualsNoCase(words[1], L"-run")) return LaunchMode{2, false};
    return LaunchMode{1, false};
}

std::optional<std::wstring> DispatchedService(std::span<const std::wstring> script_words) {
    if (script_words.size() != 3 || !EqualsNoCase(script_words[1], L"-Dispatch")) return std::nullopt;
    return script_words[2];
}

}  // namespace tavrix
