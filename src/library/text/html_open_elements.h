// The HTML formatter's stack of open elements. Free of Windows headers.
#pragma once

#include <array>
#include <vector>

#include "library/text/html_tables.h"

namespace tavrix {

// Every nesting rule asks for the innermost element whose tag has some property, and only the innermost element of a
// tag is ever closed. So the stack is kept as one stack for each tag, and a question costs the same at any depth.
class HtmlOpenElements {
public:
    void Push(const HtmlTag& tag) { positions_[tag.Row()].push_back(++last_position_); }

    // Removes the innermost element of `tag`, which must be open. Elements inside it stay.
    void Remove(const HtmlTag& tag) { positions_[tag.Row()].pop_back(); }

    // The tag of the innermost element that `matches`, or null. With `inside`, only elements opened after the innermost
    // one of that tag are looked at.
    template <typename Predicate>
    const HtmlTag* Innermost(Predicate matches, const HtmlTag* inside = nullptr) const {
        const HtmlTag* found = nullptr;
        size_t deepest = inside ? Position(*inside) : 0;
        for (const HtmlTag& tag : HtmlTags()) {
            if (Position(tag) > deepest && matches(tag)) {
                found = &tag;
                deepest = Position(tag);
            }
        }
        return found;
    }

    const HtmlTag* Innermost() const {
        return Innermost([](const HtmlTag&) { return true; });
    }

private:
    // Larger is further in; 0 when the tag is not open.
    size_t Position(const HtmlTag& tag) const {
        const std::vector<size_t>& positions = positions_[tag.Row()];
        return positions.empty() ? 0 : positions.back();
    }

    std::array<std::vector<size_t>, kHtmlTagCount> positions_;
    size_t last_position_ = 0;
};

}  // namespace tavrix
