#include "core/markup_escaping.h"

namespace tavrix {
namespace {

// Empty for a character that stands for itself.
std::string_view HtmlEntity(char32_t c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        default:
            return {};
    }
}

std::string_view XmlEntity(char32_t c) {
    return c == '\'' ? "&apos;" : HtmlEntity(c);
}

template <typename Char>
std::basic_string<Char> Escape(std::basic_string_view<Char> text, std::string_view (*entity_of)(char32_t)) {
    std::basic_string<Char> escaped;
    escaped.reserve(text.size());
    for (const Char c : text) {
        const std::string_view entity = entity_of(c);
        if (entity.empty()) {
            escaped += c;
        } else {
            escaped.append(entity.begin(), entity.end());
        }
    }
    return escaped;
}

}  // namespace

std::string EscapeHtml(std::string_view text) {
    return Escape(text, HtmlEntity);
}

std::wstring EscapeHtml(std::wstring_view text) {
    return Escape(text, HtmlEntity);
}

std::string EscapeXml(std::string_view text) {
    return Escape(text, XmlEntity);
}

std::wstring EscapeXml(std::wstring_view text) {
    return Escape(text, XmlEntity);
}

}  // namespace tavrix
