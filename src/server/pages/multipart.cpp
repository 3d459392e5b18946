#include "server/pages/multipart.h"

#include <algorithm>
#include <optional>

#include "server/http/text_cursor.h"

namespace tavrix {
namespace {

constexpr std::string_view kLineBreaks[] = {"\r\n", "\n\r", "\r", "\n"};

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

// Any control character ends a line.
std::string_view TakeLine(TextCursor& cursor) {
    const std::string_view rest = cursor.rest();
    return cursor.Take(std::ranges::find_if(rest, [](unsigned char c) { return c < ' '; }) - rest.begin());
}

// A backslash escapes a quote only: browsers send the backslashes of Windows paths as they are.
std::string TakeQuoted(TextCursor& line) {
    std::string value;
    for (;;) {
        value += line.TakeUntilAny("\"\\");
        if (line.Skip("\\\"")) {
            value += '"';
        } else if (line.Skip("\\")) {
            value += '\\';
        } else {
            line.Skip("\"");
            return value;
        }
    }
}

// `word = value`, with or without quotes around the value.
std::optional<std::string> TakeParameterValue(TextCursor& line) {
    line.SkipAny(" ");
    if (!line.Skip("=")) return std::nullopt;
    line.SkipAny(" ");
    std::string value = line.Skip("\"") ? TakeQuoted(line) : std::string(line.TakeUntilAny(";"));
    line.SkipAny(" ");
    line.Skip(";");
    line.SkipAny(" ");
    return value;
}

bool ReadDisposition(TextCursor line, FormPart& part) {
    line.SkipAny(" ");
    if (!line.Skip("form-data;")) return false;
    line.SkipAny(" ");
    if (!line.Skip("name")) return false;
    const auto name = TakeParameterValue(line);
    const auto file_name = line.Skip("filename") ? TakeParameterValue(line) : std::string();
    if (!name || !file_name) return false;
    part.name = *name;
    part.file_name = *file_name;
    return true;
}

class MultipartReader {
public:
    explicit MultipartReader(std::string_view body) : cursor_(body), boundary_(TakeLine(cursor_)) {}

    std::optional<FormPart> ReadPart() {
        FormPart part;
        if (!SkipLineBreak() || !ReadFields(part)) return std::nullopt;
        const std::optional<size_t> end = FindBoundary();
        if (!end) return std::nullopt;
        part.content = WithoutLastLineBreak(cursor_.Take(*end));
        cursor_.Take(boundary_.size());
        return part;
    }

private:
    // The kind of line break that the body began with is tried first, here and below, so that a CR at the edge of a
    // file is not taken for half of a sender's bare LF.
    bool SkipLineBreak() {
        if (!usual_break_.empty() && cursor_.Skip(usual_break_)) return true;
        for (const std::string_view line_break : kLineBreaks) {
            if (!cursor_.Skip(line_break)) continue;
            if (usual_break_.empty()) usual_break_ = line_break;
            return true;
        }
        return false;
    }

    std::string_view WithoutLastLineBreak(std::string_view content) const {
        if (content.ends_with(usual_break_)) return content.substr(0, content.size() - usual_break_.size());
        for (const std::string_view line_break : kLineBreaks) {
            if (content.ends_with(line_break)) return content.substr(0, content.size() - line_break.size());
        }
        return content;
    }

    bool ReadFields(FormPart& part) {
        for (;;) {
            TextCursor line(TakeLine(cursor_));
            // A field ends at a control character, such as a NUL in a name; the rest of its line is dropped.
            cursor_.Take(std::min(cursor_.rest().find_first_of("\r\n"), cursor_.rest().size()));
            if (!SkipLineBreak()) return false;
            if (line.AtEnd()) return true;
            if (line.Skip("Content-Disposition:")) {
                if (!ReadDisposition(line, part)) return false;
            } else if (line.Skip("Content-Type:")) {
                line.SkipAny(" ");
                part.content_type = line.rest();
            }
        }
    }

    // Only the starts of lines are tried, and a boundary holds no line break, so no byte is compared twice.
    std::optional<size_t> FindBoundary() const {
        const std::string_view text = cursor_.rest();
        for (auto line = text.begin(); text.end() - line > std::ssize(boundary_);) {
            const auto [in_boundary, next] = std::mismatch(boundary_.begin(), boundary_.end(), line);
            if (in_boundary == boundary_.end() && (IsLineBreak(*next) || *next == '-' || *next == ' ')) {
                return line - text.begin();
            }
            line = std::find_if(next, text.end(), IsLineBreak);
            if (line != text.end()) ++line;
        }
        return std::nullopt;
    }

    TextCursor cursor_;
    std::string_view boundary_;
    std::string_view usual_break_;
};

}  // namespace

std::vector<FormPart> ParseMultipart(std::string_view body) {
    std::vector<FormPart> parts;
    if (!body.starts_with("--")) return parts;
    MultipartReader reader(body);
    while (const std::optional<FormPart> part = reader.ReadPart()) {
        if (!part->name.empty()) parts.push_back(*part);
    }
    return parts;
}

}  // namespace tavrix
