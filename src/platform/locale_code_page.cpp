#include "platform/locale_code_page.h"

#include <string>

namespace tavrix {
namespace {

struct CharacterSet {
    std::string_view name;  // Lower case, without dashes or underscores.
    uint32_t code_page;
};

constexpr CharacterSet kCharacterSets[] = {
    {"utf8", 65001},    {"koi8r", 20866}, {"koi8u", 21866},   {"gbk", 936},      {"gb2312", 936},
    {"gb18030", 54936}, {"big5", 950},    {"sjis", 932},      {"shiftjis", 932}, {"eucjp", 20932},
    {"euckr", 51949},   {"ascii", 20127}, {"usascii", 20127},
};

uint32_t NumberAfter(std::string_view text, std::string_view prefix) {
    if (!text.starts_with(prefix) || text.size() == prefix.size() || text.size() > prefix.size() + 5) return 0;
    uint32_t number = 0;
    for (const char digit : text.substr(prefix.size())) {
        if (digit < '0' || digit > '9') return 0;
        number = number * 10 + static_cast<uint32_t>(digit - '0');
    }
    return number;
}

}  // namespace

uint32_t CodePageOfLocale(std::string_view locale) {
    const size_t dot = locale.find('.');
    if (dot == std::string_view::npos) return 0;
    std::string_view set = locale.substr(dot + 1);
    set = set.substr(0, set.find('@'));

    std::string name;
    for (const char c : set) {
        if (c == '-' || c == '_') continue;
        name += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    for (const auto& known : kCharacterSets) {
        if (name == known.name) return known.code_page;
    }
    // ISO-8859-1 to -16 are 28591 to 28606, and Windows' own pages keep their numbers.
    if (const uint32_t part = NumberAfter(name, "iso8859"); part >= 1 && part <= 16) return 28590 + part;
    if (const uint32_t page = NumberAfter(name, "cp"); page >= 1250 && page <= 1258) return page;
    return 0;
}

}  // namespace tavrix
