// The subset of XML that component files use. Entities are not decoded, there may be several top-level elements, and
// elements that are still open at the end are no error. Free of Windows headers.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrix {

// An element or a processing instruction, owned by its document.
struct XmlNode {
    std::wstring name;
    std::map<std::wstring, std::wstring, std::less<>> attributes;
    std::wstring text;   // The last run of character data directly inside it.
    std::wstring value;  // The last CDATA section directly inside it,
    uint32_t line = 0;   // and the line, from 1, where that began.
    std::vector<const XmlNode*> instructions;
    std::vector<const XmlNode*> children;

    // The first of exactly that name, or null.
    const XmlNode* FindChild(std::wstring_view child_name) const;
    const XmlNode* FindInstruction(std::wstring_view instruction_name) const;
    std::optional<std::wstring> GetAttribute(std::wstring_view attribute_name) const;
};

struct XmlError {
    std::wstring message;
    uint32_t line;
};

// The nodes lie side by side, so that no depth of nesting takes any stack, in building or in destroying them.
struct XmlDocument {
    std::deque<XmlNode> nodes;
    std::optional<XmlError> error;  // The nodes are then those before it.

    const XmlNode& root() const { return nodes.front(); }
};

XmlDocument ParseXml(std::wstring_view text);

}  // namespace tavrix
