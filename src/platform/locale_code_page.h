// The character set of a Unix locale, as a Windows code page. Free of Windows headers.
#pragma once

#include <cstdint>
#include <string_view>

namespace tavrix {

// The code page of the character set that a locale such as "en_US.UTF-8" or "de_DE.ISO-8859-15@euro" names, in any
// case and with or without its dashes; 0 when it names none ("C", "POSIX") or one that has no code page here.
uint32_t CodePageOfLocale(std::string_view locale);

// The locale that sets the character set: the first of LC_ALL, LC_CTYPE and LANG that is not empty, each read by
// `variable`, which answers "" for one that is not set.
template <typename ReadVariable>
std::string_view CharacterLocale(ReadVariable&& variable) {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        if (const std::string_view value = variable(name); !value.empty()) return value;
    }
    return {};
}

}  // namespace tavrix
