// What a ".wsc" file declares. Free of Windows headers.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/components/xml_parser.h"

namespace tavrix {

struct ComponentMember {
    std::wstring name;
    bool is_property = false;
    // The script's names for it: a function or variable, or else a property's accessors. The others are empty.
    std::wstring internal_name{};
    std::wstring getter{};
    std::wstring setter{};
    size_t parameter_count = 0;
};

struct ComponentFile {
    std::wstring debug;
    bool is_pooled = false;
    std::wstring prog_id;
    std::wstring class_id;
    bool has_public = false;  // Without that element there is no component, whatever else the file holds.
    std::vector<ComponentMember> members;
    std::optional<size_t> default_member;
    std::wstring language;
    std::wstring program;
    uint32_t program_line = 0;
};

// What a file lacks to be a component, for its error message, and the line from 1 where that shows.
struct MissingPart {
    std::wstring_view what;  // As in "has no ... element"; empty when nothing is missing.
    uint32_t line = 1;
};
MissingPart FindMissingPart(const XmlNode& root);

// Nothing when FindMissingPart finds something missing.
std::optional<ComponentFile> ReadComponentFile(const XmlNode& root);

}  // namespace tavrix
