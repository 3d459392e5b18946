#include "host/components/xml_parser.h"

#include <algorithm>

namespace tavrix {
namespace {

constexpr std::wstring_view kSpace = L" \t\r\n";
constexpr std::wstring_view kTagPunctuation = L"/<=>?";
constexpr std::wstring_view kNameEnds = L" \t\r\n/<=>?";
constexpr wchar_t kExpectingName[] = L"Expecting a valid name";

const XmlNode* FindNamed(const std::vector<const XmlNode*>& nodes, std::wstring_view name) {
    const auto found = std::ranges::find(nodes, name, &XmlNode::name);
    return found == nodes.end() ? nullptr : *found;
}

// Every step answers false once it has recorded an error.
class Parser {
public:
    Parser(std::wstring_view text, XmlDocument& document)
        : rest_(text), document_(document), open_{&document.nodes.emplace_back()} {}

    void Run() {
        for (SkipSpace(); !rest_.empty() && ReadItem(); SkipSpace()) {
        }
    }

private:
    std::wstring_view Take(size_t count) {
        const std::wstring_view taken = rest_.substr(0, count);
        line_ += std::ranges::count(taken, L'\n');
        rest_.remove_prefix(taken.size());
        return taken;
    }

    bool Skip(std::wstring_view expected) { return rest_.starts_with(expected) && !Take(expected.size()).empty(); }
    void SkipSpace() { Take(rest_.find_first_not_of(kSpace)); }
    std::wstring_view TakeName() { return Take(rest_.find_first_of(kNameEnds)); }

    bool Fail(std::wstring message) {
        document_.error = {std::move(message), line_};
        return false;
    }

    bool ReadItem() {
        if (Skip(L"<!--")) {
            Take(rest_.find(L"-->"));
            return Skip(L"-->") || Fail(L"Unterminated comment - matching '-->' not found");
        }
        if (Skip(L"<![CDATA[")) {
            open_.back()->line = line_;
            open_.back()->value = Take(rest_.find(L"]]>"));
            return Skip(L"]]>") || Fail(L"Unterminated CDATA section - matching ']]>' not found");
        }
        if (Skip(L"<!")) return Fail(L"Unrecognized markup");
        if (Skip(L"</")) return ReadEndTag();
        if (Skip(L"<?")) return ReadInstruction();
        if (Skip(L"<")) return ReadStartTag();
        open_.back()->text = Take(rest_.find(L'<'));
        return true;
    }

    bool ReadEndTag() {
        const std::wstring_view name = Take(rest_.find(L'>'));
        if (!Skip(L">")) return Fail(L"Unterminated end tag - matching '>' not found");
        if (name.empty()) return Fail(kExpectingName);
        if (name != open_.back()->name)
            return Fail(L"The end tag does not match the start tag : " + open_.back()->name);
        open_.pop_back();
        return true;
    }

    bool ReadInstruction() {
        XmlNode& node = document_.nodes.emplace_back();
        open_.back()->instructions.push_back(&node);
        if (!ReadNameAndAttributes(node)) return false;
        if (!Skip(L"?")) return Fail(L"Unterminated processing instruction - matching '?>' not found");
        return Skip(L">") || Fail(kExpectingName);
    }

    bool ReadStartTag() {
        XmlNode& node = document_.nodes.emplace_back();
        open_.back()->children.push_back(&node);
        if (!ReadNameAndAttributes(node)) return false;
        if (!Skip(L"/")) open_.push_back(&node);
        return Skip(L">") || Fail(kExpectingName);
    }

    bool ReadNameAndAttributes(XmlNode& node) {
        node.name = TakeName();
        if (node.name.empty()) return Fail(kExpectingName);
        for (SkipSpace(); !rest_.empty() && kTagPunctuation.find(rest_.front()) == kTagPunctuation.npos; SkipSpace()) {
            if (!ReadAttribute(node)) return false;
        }
        return true;
    }

    bool ReadAttribute(XmlNode& node) {
        const std::wstring name(TakeName());
        SkipSpace();
        if (!Skip(L"=")) return Fail(kExpectingName);
        SkipSpace();
        const bool double_quoted = Skip(L"\"");
        if (!double_quoted && !Skip(L"'")) return Fail(L"Expecting an attribute value enclosed in quotes");
        node.attributes[name] = Take(rest_.find_first_of(double_quoted ? L"\"\r\n" : L"'\r\n"));
        return Skip(double_quoted ? L"\"" : L"'") || Fail(kExpectingName);
    }

    std::wstring_view rest_;
    uint32_t line_ = 1;
    XmlDocument& document_;
    std::vector<XmlNode*> open_;  // The root has no name, so no end tag ever closes it.
};

}  // namespace

const XmlNode* XmlNode::FindChild(std::wstring_view child_name) const {
    return FindNamed(children, child_name);
}

const XmlNode* XmlNode::FindInstruction(std::wstring_view instruction_name) const {
    return FindNamed(instructions, instruction_name);
}

std::optional<std::wstring> XmlNode::GetAttribute(std::wstring_view attribute_name) const {
    const auto found = attributes.find(attribute_name);
    return found == attributes.end() ? std::nullopt : std::optional(found->second);
}

XmlDocument ParseXml(std::wstring_view text) {
    XmlDocument document;
    Parser(text, document).Run();
    return document;
}

}  // namespace tavrix
