#include "library/text/csv.h"

#include "library/text/literal_escaping.h"

namespace tavrix {
namespace {

// Moves the quoted text at the start of `line` into `field`. False when its closing quote is missing.
bool TakeQuotedText(std::wstring_view& line, std::wstring& field) {
    for (;;) {
        const size_t closing = line.find(L'"', 1);
        if (closing == std::wstring_view::npos) return false;
        field += line.substr(1, closing - 1);
        line.remove_prefix(closing + 1);
        if (!line.starts_with(L'"')) return true;
        field += L'"';
    }
}

}  // namespace

std::wstring FormatCsvLine(std::span<const std::wstring> fields) {
    std::wstring line;
    for (const std::wstring& field : fields) {
        if (&field != &fields.front()) line += L',';
        if (field.find_first_of(L",\"\r\n") == std::wstring::npos) {
            line += field;
        } else {
            line += L'"' + DoubleQuotes(field, L'"') + L'"';
        }
    }
    return line;
}

std::optional<std::vector<std::wstring>> ParseCsvLine(std::wstring_view line) {
    std::vector<std::wstring> fields;
    for (;;) {
        std::wstring& field = fields.emplace_back();
        if (line.starts_with(L'"') && !TakeQuotedText(line, field)) return std::nullopt;
        const size_t comma = line.find(L',');
        field += line.substr(0, comma);
        if (comma == std::wstring_view::npos) return fields;
        line.remove_prefix(comma + 1);
    }
}

}  // namespace tavrix
