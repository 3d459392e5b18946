/*
 * Parses the ini text into one record per section and finds the record for a user agent. Sections
 * with a wildcard go into a list that is sorted by length, the others into a map that is searched
 * first. The lines are applied in file order, so a later key overrides an earlier one and a parent
 * must come before its children.
 */
#include "server/pages/browser_table.h"

#include <algorithm>
#include <charconv>

#include "server/http/text_cursor.h"

namespace tavrix {
namespace {

constexpr std::pair<std::string_view, std::string BrowserRecord::*> kTextKeys[] = {
    {"browser", &BrowserRecord::name},           {"Version", &BrowserRecord::version},
    {"MajorVer", &BrowserRecord::major_version}, {"MinorVer", &BrowserRecord::minor_version},
    {"Platform", &BrowserRecord::platform},
};

constexpr std::pair<std::string_view, bool BrowserRecord::*> kFlagKeys[] = {
    {"Frames", &BrowserRecord::frames},
    {"IFrames", &BrowserRecord::iframes},
    {"Tables", &BrowserRecord::tables},
    {"Cookies", &BrowserRecord::cookies},
    {"BackgroundSounds", &BrowserRecord::background_sounds},
    {"VBScript", &BrowserRecord::vbscript},
    {"JavaScript", &BrowserRecord::javascript},
    {"JavaApplets", &BrowserRecord::java_applets},
    {"ActiveXControls", &BrowserRecord::activex_controls},
    {"CDF", &BrowserRecord::cdf},
    {"AOL", &BrowserRecord::aol},
    {"Beta", &BrowserRecord::beta},
    {"Win16", &BrowserRecord::win16},
    {"Crawler", &BrowserRecord::crawler},
    {"WAP", &BrowserRecord::wap},
    {"NetCLR", &BrowserRecord::net_clr},
};

// '#' is tested first, so in a pattern it stands for a digit and never for itself.
bool MatchCharacter(char wanted, char found) {
    return wanted == '#' ? IsAsciiDigit(found) : wanted == '?' || wanted == found;
}

// "Foo" with major version "5" gives "Foo 5"; with "0" or none it stays "Foo".
std::string TypeOf(const BrowserRecord& record) {
    const bool numbered = !record.major_version.empty() && record.major_version != "0";
    return numbered ? record.name + " " + record.major_version : record.name;
}

}  // namespace

// The earliest place for each run between two stars is never worse than a later one, so only the last star is ever
// returned to.
bool MatchUserAgent(std::string_view pattern, std::string_view text) {
    size_t in_pattern = 0, in_text = 0;
    size_t after_star = std::string_view::npos, star_end = 0;
    while (in_text < text.size()) {
        if (pattern.substr(in_pattern).starts_with('*')) {
            after_star = ++in_pattern;
            star_end = in_text;
        } else if (in_pattern < pattern.size() && MatchCharacter(pattern[in_pattern], text[in_text])) {
            ++in_pattern;
            ++in_text;
        } else if (after_star != std::string_view::npos) {
            // The last star swallows one more character and the rest is tried again. With "a*bc"
            // and "abbc", the 'c' fails on the second 'b', the star then takes the first 'b', and
            // "bc" matches the end.
            in_pattern = after_star;
            in_text = ++star_end;
        } else {
            return false;
        }
    }
    return in_pattern == pattern.size() || pattern.substr(in_pattern) == "*";
}

BrowserTable::BrowserTable(std::string_view ini_text) {
    BrowserRecord* section = nullptr;
    for (TextCursor cursor(ini_text); !cursor.AtEnd(); cursor.Take(1)) {
        const std::string_view line = TrimSpace(cursor.TakeUntilAny("\r\n"));
        const size_t equals = line.find('=');
        if (line.starts_with('[') && line.ends_with(']')) {
            // The pointer may refer into patterns_, which can move its elements as it grows. That
            // is harmless because every new section replaces the pointer.
            section = &AddSection(line.substr(1, line.size() - 2));
        } else if (section && !line.starts_with(';') && equals != std::string_view::npos) {
            SetKey(*section, TrimSpace(line.substr(0, equals)), TrimSpace(line.substr(equals + 1)));
        }
    }
    // Sorted at the end, when no pointer to a section is used any more. Patterns of equal length
    // keep the order of the file, so the first one wins.
    std::ranges::stable_sort(patterns_, std::greater(), [](const auto& pattern) { return pattern.first.size(); });
}

const BrowserRecord& BrowserTable::Find(std::string_view user_agent) const {
    if (const auto exact = exact_.find(user_agent); exact != exact_.end()) return exact->second;
    for (const auto& [pattern, record] : patterns_) {
        if (MatchUserAgent(pattern, user_agent)) return record;
    }
    return unknown_;
}

BrowserRecord& BrowserTable::AddSection(std::string_view name) {
    // A '#' alone doesn't make a pattern; such a name is compared literally.
    if (name.find_first_of("*?") != std::string_view::npos) return patterns_.emplace_back(name, BrowserRecord()).second;
    // A repeated name starts again from the defaults.
    return exact_.insert_or_assign(std::string(name), BrowserRecord()).first->second;
}

void BrowserTable::SetKey(BrowserRecord& record, std::string_view key, std::string_view value) const {
    for (const auto& [name, field] : kTextKeys) {
        if (EqualsNoCase(key, name)) record.*field = value;
    }
    for (const auto& [name, field] : kFlagKeys) {
        if (EqualsNoCase(key, name)) record.*field = EqualsNoCase(value, "true");
    }
    // Either key may come first, so the type is rebuilt after both.
    if (EqualsNoCase(key, "browser") || EqualsNoCase(key, "MajorVer")) {
        record.type = TypeOf(record);
    } else if (EqualsNoCase(key, "CSS")) {
        // from_chars leaves the number alone when it fails, so it is cleared first. "2.1" gives 2.
        record.css_version = 0;
        std::from_chars(value.data(), value.data() + value.size(), record.css_version);
    } else if (EqualsNoCase(key, "parent")) {
        // Replaces the whole record, including keys set above it in the section, so it belongs
        // first. The parent must be an exact name, in the same case, that has already been read.
        if (const auto parent = exact_.find(value); parent != exact_.end()) record = parent->second;
    }
}

}  // namespace tavrix
