// What browscap.ini says about browsers, and the search for a user agent in it. Free of Windows headers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavrix {

struct BrowserRecord {
    std::string name = "Unknown Browser";
    std::string type = "Unknown Browser";
    std::string version;
    std::string major_version;
    std::string minor_version;
    std::string platform = "Unknown";
    int16_t css_version = 0;
    bool frames = false;
    bool iframes = false;
    bool tables = true;
    bool cookies = false;
    bool background_sounds = false;
    bool vbscript = false;
    bool javascript = false;
    bool java_applets = false;
    bool activex_controls = false;
    bool cdf = false;
    bool aol = false;
    bool beta = false;
    bool win16 = false;
    bool crawler = false;
    bool wap = false;
    bool net_clr = false;
};

// Case counts. '?' is any one character, '#' one digit and '*' any run, though only a '*' that ends the pattern
// matches at the end of the text. A user agent is short, so the time is linear in the pattern, whatever it holds.
bool MatchUserAgent(std::string_view pattern, std::string_view text);

// Never changes once it is made, so any number of threads may search it.
class BrowserTable {
public:
    // Lines that make no sense are skipped.
    explicit BrowserTable(std::string_view ini_text);

    // The section of exactly that name, else the longest pattern that matches, else the defaults.
    const BrowserRecord& Find(std::string_view user_agent) const;

private:
    BrowserRecord& AddSection(std::string_view name);
    void SetKey(BrowserRecord& record, std::string_view key, std::string_view value) const;

    std::map<std::string, BrowserRecord, std::less<>> exact_;
    std::vector<std::pair<std::string, BrowserRecord>> patterns_;
    BrowserRecord unknown_;
};

}  // namespace tavrix
