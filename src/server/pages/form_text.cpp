#include "server/pages/form_text.h"

#include "server/http/text_cursor.h"

namespace tavrix {

std::vector<EncodedPair> SplitForm(std::string_view text) {
    std::vector<EncodedPair> pairs;
    for (TextCursor cursor(text); !cursor.AtEnd();) {
        TextCursor pair(cursor.TakeField('&'));
        const std::string_view name = pair.TakeField('=');
        if (!name.empty()) pairs.push_back({name, pair.rest()});
    }
    return pairs;
}

std::vector<EncodedPair> SplitCookies(std::string_view header) {
    std::vector<EncodedPair> cookies;
    for (TextCursor cursor(header); !cursor.AtEnd();) {
        TextCursor entry(cursor.TakeField(';'));
        entry.SkipAny(TextCursor::kWhiteSpace);
        const std::string_view name = entry.TakeUntilAny("=");
        if (entry.Skip("=") && !name.empty()) cookies.push_back({name, entry.rest()});
    }
    return cookies;
}

std::vector<EncodedPair> SplitSubKeys(std::string_view value) {
    std::vector<EncodedPair> keys;
    for (TextCursor cursor(value);;) {
        const std::string_view name = cursor.TakeUntilAny("=");
        if (!cursor.Skip("=")) return keys;
        const std::string_view text = cursor.TakeField('&');
        if (!name.empty()) keys.push_back({name, text});
    }
}

std::string CutCookie(std::string& header, std::string_view name) {
    for (TextCursor cursor(header); !cursor.AtEnd();) {
        cursor.SkipAny(TextCursor::kWhiteSpace);
        const size_t start = header.size() - cursor.rest().size();
        const std::string_view entry = cursor.TakeField(';');
        if (!entry.starts_with(name) || !entry.substr(name.size()).starts_with('=')) continue;
        std::string value(entry.substr(name.size() + 1));
        header.erase(start, entry.size() + 1);
        return value;
    }
    return {};
}

}  // namespace tavrix
