// What the HTML formatter lets through: its tags with their layout and nesting rules, its attributes and its style
// properties. Names are looked up without regard to case. Free of Windows headers.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace tavrix {

inline constexpr size_t kHtmlTagCount = 64;

// How one tag stands to an open element of another.
enum class HtmlRelation : char {
    kNone = '0',
    kForbidden = '1',  // The tag cannot stand inside the element.
    kContext = '2',    // The tag belongs in the element and is closed with it.
    kShield = '3',     // While the tag is open, the other's end tag closes nothing outside it.
};

struct HtmlTag {
    enum Flag : unsigned {
        kRemovedWithText = 0x01,  // The tag goes, and the text up to the next tag with it.
        kContainer = 0x02,        // The element stays open until it is closed; other end tags are dropped.
        kBreakBefore = 0x04,      // Without kBreakInside, also no blank just inside the element.
        kBreakInside = 0x08,      // After the start tag and before the end tag.
        kBreakAfter = 0x10,
        kPreformatted = 0x20,
    };

    std::string_view name;
    unsigned flags;
    std::string_view relations;  // The HtmlRelation to the top level, then one for each row of the table.

    bool Has(Flag flag) const { return (flags & flag) != 0; }
    size_t Row() const;
    bool NeedsContext() const { return HtmlRelation{relations.front()} == HtmlRelation::kForbidden; }
    HtmlRelation RelationTo(const HtmlTag& other) const { return HtmlRelation{relations[other.Row() + 1]}; }
};

std::span<const HtmlTag, kHtmlTagCount> HtmlTags();

// Null for a tag that is not allowed.
const HtmlTag* FindHtmlTag(std::string_view name);

bool IsAllowedHtmlAttribute(std::string_view name);
bool IsAllowedCssProperty(std::string_view name);

}  // namespace tavrix
