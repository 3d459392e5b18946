// The output side of the HTML formatter: lays out lines and keeps text from turning into markup. Free of Windows
// headers.
#pragma once

#include <string>
#include <string_view>

namespace tavrix {

// Blanks and breaks are only requested; Flush writes at most one of them, and none before the first or after the last
// thing written.
class HtmlWriter {
public:
    void RequestBreak() { break_pending_ = true; }
    void RequestBlank() { blank_pending_ = true; }
    void SuppressBlank() { no_blank_ = true; }

    // Comes before every word and tag. A blank late in the line becomes a break.
    void Flush();

    // The formatter's own tags and punctuation.
    void WriteMarkup(std::string_view markup) { output_ += markup; }

    // Anything taken from the input. It is written as it is, except that a "<" becomes "&lt;" once it is followed by
    // something a browser would read as the start of markup.
    void WriteText(std::string_view text);

    std::string Finish() &&;

private:
    void BreakLine();
    void EscapeTrailingLessThan();

    std::string output_;
    size_t line_start_ = 0;
    bool break_pending_ = false;
    bool blank_pending_ = false;
    bool no_blank_ = true;
};

}  // namespace tavrix
