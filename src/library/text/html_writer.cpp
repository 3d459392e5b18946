#include "library/text/html_writer.h"

#include "platform/ascii.h"

namespace tavrix {
namespace {

constexpr size_t kWrapColumn = 78;

// Internet Explorer also opens a comment at "<%" and reads past a NUL.
bool OpensMarkupAfterLessThan(char c) {
    return IsAsciiLetter(c) || c == '/' || c == '!' || c == '?' || c == '%' || c == '\0';
}

}  // namespace

void HtmlWriter::Flush() {
    if (break_pending_) {
        if (!output_.empty()) BreakLine();
    } else if (blank_pending_ && !no_blank_) {
        if (output_.size() - line_start_ < kWrapColumn) {
            output_ += ' ';
        } else {
            BreakLine();
        }
    }
    break_pending_ = blank_pending_ = no_blank_ = false;
}

void HtmlWriter::WriteText(std::string_view text) {
    for (const char c : text) {
        if (OpensMarkupAfterLessThan(c)) EscapeTrailingLessThan();
        output_ += c;
    }
}

std::string HtmlWriter::Finish() && {
    // The page may put anything after our output, such as the same stranger's next field.
    EscapeTrailingLessThan();
    return std::move(output_);
}

void HtmlWriter::BreakLine() {
    output_ += "\r\n";
    line_start_ = output_.size();
}

void HtmlWriter::EscapeTrailingLessThan() {
    if (output_.ends_with('<')) output_.replace(output_.size() - 1, 1, "&lt;");
}

}  // namespace tavrix
