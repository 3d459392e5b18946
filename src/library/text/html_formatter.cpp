#include "library/text/html_formatter.h"

#include <algorithm>
#include <utility>

#include "library/text/html_open_elements.h"
#include "library/text/html_scanner.h"
#include "library/text/html_script_detection.h"
#include "library/text/html_tables.h"
#include "library/text/html_writer.h"
#include "platform/ascii.h"

namespace tavrix {
namespace {

using enum HtmlToken::Kind;
using enum HtmlRelation;

// The scanner cuts a style value at ":" and ";", which can leave a harmless-looking piece of something harmful. This
// judges each piece by the whole declaration it was cut from.
class StyleScreen {
public:
    explicit StyleScreen(std::string_view style) : rest_(style) {}

    // `value` lies in the style text, after every value asked about before.
    bool Passes(std::string_view value) {
        while (!rest_.empty() && rest_.data() <= value.data()) {
            const std::string_view declaration = rest_.substr(0, DeclarationLength(rest_));
            passes_ = !StyleHoldsScript(declaration) && !HidesSemicolon(declaration);
            rest_.remove_prefix(std::min(declaration.size() + 1, rest_.size()));
        }
        return passes_;
    }

private:
    std::string_view rest_;
    bool passes_ = false;
};

class HtmlFormatter {
public:
    explicit HtmlFormatter(std::string_view html) : scanner_(html), token_(scanner_.Next()) {}

    std::string Run() && {
        while (!At(kEnd)) {
            const HtmlToken token = Take();
            if (token.kind == kStartTag) {
                StartTag(FindHtmlTag(token.text));
            } else if (token.kind == kEndTag) {
                EndTag(FindHtmlTag(token.text));
            } else if (token.kind == kWord) {
                writer_.Flush();
                writer_.WriteText(token.text);
            } else if (IsPreformatted()) {
                writer_.WriteText(token.text);
            } else {
                writer_.RequestBlank();
            }
        }
        while (const HtmlTag* tag = open_.Innermost()) Close(*tag);
        return std::move(writer_).Finish();
    }

private:
    bool At(HtmlToken::Kind kind) const { return token_.kind == kind; }
    bool AtEndOfTag() const { return At(kClose) || At(kEnd); }
    HtmlToken Take() { return std::exchange(token_, scanner_.Next()); }
    bool IsPreformatted() const { return preformatted_depth_ > 0; }

    void SkipRestOfTag() {
        while (!AtEndOfTag()) Take();
        Take();
    }

    void StartTag(const HtmlTag* tag) {
        if (tag && tag->Has(HtmlTag::kRemovedWithText)) {
            SkipRestOfTag();
            while (At(kSpace) || At(kWord)) Take();
        } else if (tag && IsAdmitted(*tag)) {
            if (tag->NeedsContext()) CloseUpToContext(*tag);
            Open(*tag);
        } else {
            SkipRestOfTag();
        }
    }

    void EndTag(const HtmlTag* tag) {
        if (tag && tag->Has(HtmlTag::kContainer)) {
            const auto ends_search = [tag](const HtmlTag& open) {
                if (&open == tag) return true;
                return tag->NeedsContext() ? tag->RelationTo(open) != kForbidden : open.RelationTo(*tag) == kShield;
            };
            if (open_.Innermost(ends_search) == tag) Close(*tag);
        }
        SkipRestOfTag();
    }

    bool IsAdmitted(const HtmlTag& tag) const {
        if (!open_.Innermost()) return !tag.NeedsContext();
        return open_.Innermost([&](const HtmlTag& open) { return tag.RelationTo(open) != kForbidden; }) != nullptr;
    }

    void CloseUpToContext(const HtmlTag& tag) {
        const HtmlTag* context = open_.Innermost([&](const HtmlTag& open) { return tag.RelationTo(open) == kContext; });
        const auto is_in_the_way = [&](const HtmlTag& open) {
            return &open == &tag || tag.RelationTo(open) == kForbidden;
        };
        while (const HtmlTag* open = open_.Innermost(is_in_the_way, context)) Close(*open);
    }

    void Open(const HtmlTag& tag) {
        if (!IsPreformatted() && tag.Has(HtmlTag::kBreakBefore)) writer_.RequestBreak();
        writer_.Flush();
        writer_.WriteMarkup("<" + std::string(tag.name));
        if (tag.Has(HtmlTag::kPreformatted)) ++preformatted_depth_;
        CopyAttributes(tag);
        writer_.WriteMarkup(">");
        LayOutInnerEdge(tag);
        if (tag.Has(HtmlTag::kContainer)) open_.Push(tag);
    }

    // Each level of the recursion closes a different tag, so it is never deeper than the tag table is long.
    void Close(const HtmlTag& tag) {
        const auto closes_with_it = [&](const HtmlTag& inner) {
            const HtmlRelation relation = inner.RelationTo(tag);
            return relation == kContext || (inner.NeedsContext() && relation != kForbidden);
        };
        while (const HtmlTag* inner = open_.Innermost(closes_with_it, &tag)) Close(*inner);

        LayOutInnerEdge(tag);
        writer_.Flush();
        writer_.WriteMarkup("</" + std::string(tag.name) + ">");
        if (tag.Has(HtmlTag::kPreformatted)) --preformatted_depth_;
        if (!IsPreformatted() && tag.Has(HtmlTag::kBreakAfter)) writer_.RequestBreak();
        open_.Remove(tag);
    }

    // What lies just after a start tag and just before an end tag.
    void LayOutInnerEdge(const HtmlTag& tag) {
        if (IsPreformatted()) return;
        if (tag.Has(HtmlTag::kBreakInside)) {
            writer_.RequestBreak();
        } else if (tag.Has(HtmlTag::kBreakBefore)) {
            writer_.SuppressBlank();
        }
    }

    void CopyAttributes(const HtmlTag& tag) {
        while (!AtEndOfTag()) {
            if (At(kName)) {
                CopyAttribute(tag);
            } else if (At(kStyleStart)) {
                CopyStyle();
            } else {
                Take();
            }
        }
        Take();
    }

    void CopyAttribute(const HtmlTag& tag) {
        const std::string name = LowerAscii(std::string(Take().text));
        if (!At(kEquals)) return;
        Take();
        const HtmlToken value = Take();
        if (value.kind != kEquals && IsAllowedHtmlAttribute(name) && !IsScriptAddress(tag.name, name, value.text)) {
            WriteAttribute(name, value.text);
        }
    }

    void CopyStyle() {
        StyleScreen screen(scanner_.PeekStyle());
        std::string style;
        while (!At(kStyleEnd) && !At(kEnd)) {
            const HtmlToken name = Take();
            if (name.kind != kPropertyName || !At(kPropertyValue)) continue;
            const std::string_view value = Take().text;
            if (IsAllowedCssProperty(name.text) && screen.Passes(value)) {
                style.append(LowerAscii(std::string(name.text))).append(value).append(";");
            }
        }
        // Values that are harmless apart can spell script together, through a comment or a reference that spans them.
        if (!style.empty() && !StyleHoldsScript(style)) WriteAttribute("style", style);
    }

    // No token holds both kinds of quote, so one of them always encloses the value.
    void WriteAttribute(const std::string& name, std::string_view value) {
        const char* quote = value.find('"') == std::string_view::npos ? "\"" : "'";
        writer_.WriteMarkup(" " + name + "=" + quote);
        writer_.WriteText(value);
        writer_.WriteMarkup(quote);
    }

    HtmlScanner scanner_;
    HtmlToken token_;  // The next one to be taken.
    HtmlWriter writer_;
    HtmlOpenElements open_;
    size_t preformatted_depth_ = 0;
};

}  // namespace

std::string FormatHtml(std::string_view html) {
    return HtmlFormatter(html).Run();
}

}  // namespace tavrix
