#include "host/components/component_file.h"

#include <algorithm>
#include <cwchar>

#include "platform/ascii.h"

namespace tavrix {
namespace {

std::wstring AttributeOf(const XmlNode* node, std::wstring_view name) {
    return (node ? node->GetAttribute(name) : std::nullopt).value_or(std::wstring());
}

// `kind` is "get" or "put".
std::wstring AccessorOf(const XmlNode& property, const std::wstring& kind, const std::wstring& name) {
    const XmlNode* element = property.FindChild(kind);
    return element ? element->GetAttribute(L"internalName").value_or(kind + L"_" + name) : AttributeOf(&property, kind);
}

ComponentMember ReadMember(const XmlNode& element, const std::wstring& name) {
    ComponentMember member{.name = name, .is_property = element.name == L"property"};
    if (member.is_property) {
        member.getter = AccessorOf(element, L"get", name);
        member.setter = AccessorOf(element, L"put", name);
    }
    if (member.getter.empty() && member.setter.empty()) {
        member.internal_name = element.GetAttribute(L"internalName").value_or(name);
    }
    member.parameter_count = std::ranges::count(element.children, L"parameter", &XmlNode::name);
    return member;
}

}  // namespace

MissingPart FindMissingPart(const XmlNode& root) {
    const XmlNode* component = root.FindChild(L"component");
    if (!component) return {L"has no \"component\" element"};
    const XmlNode* script = component->FindChild(L"script");
    if (!script) return {L"has no \"script\" element in its component"};
    if (!script->GetAttribute(L"language")) return {L"names no language for its script", std::max(script->line, 1u)};
    return {};
}

std::optional<ComponentFile> ReadComponentFile(const XmlNode& root) {
    if (!FindMissingPart(root).what.empty()) return std::nullopt;
    const XmlNode* component = root.FindChild(L"component");
    const XmlNode* script = component->FindChild(L"script");

    ComponentFile file;
    const XmlNode* options = component->FindInstruction(L"component");
    file.debug = AttributeOf(options, L"debug");
    const std::wstring pool = AttributeOf(options, L"pool");
    file.is_pooled = EqualsNoCase(pool, L"true") || EqualsNoCase(pool, L"on");
    file.prog_id = AttributeOf(component->FindChild(L"registration"), L"progid");
    file.class_id = AttributeOf(component->FindChild(L"registration"), L"classid");
    file.language = AttributeOf(script, L"language");
    file.program = script->value;
    file.program_line = script->line;

    const XmlNode* members = component->FindChild(L"public");
    file.has_public = members != nullptr;
    if (!members) return file;
    for (const XmlNode* element : members->children) {
        const auto name = element->GetAttribute(L"name");
        if (!name || (element->name != L"property" && element->name != L"method")) continue;
        const auto id = element->GetAttribute(L"dispid");
        if (id && std::wcstol(id->c_str(), nullptr, 10) == 0) file.default_member = file.members.size();
        file.members.push_back(ReadMember(*element, *name));
    }
    return file;
}

}  // namespace tavrix
