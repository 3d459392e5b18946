// Splits a multipart/form-data body into its fields. Free of Windows headers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrix {

// Views of the body, but for the names, which may have had to be unquoted.
struct FormPart {
    bool operator==(const FormPart&) const = default;

    std::string name;       // Never empty.
    std::string file_name;  // Empty for a text field.
    std::string_view content_type;
    std::string_view content;
};

// The boundary is the body's first line. A malformed body gives the parts before the fault. The time taken is linear
// in the size of the body, whatever it holds.
std::vector<FormPart> ParseMultipart(std::string_view body);

}  // namespace tavrix
