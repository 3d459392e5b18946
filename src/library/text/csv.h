// One line of comma-separated values. Free of Windows headers.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrix {

// Joins the fields with commas, quoting those that hold a comma, a double quote, CR or LF.
std::wstring FormatCsvLine(std::span<const std::wstring> fields);

// The fields of a line: at least one. A double quote is special only at the start of a field, and whatever follows the
// closing quote is added to the field as it stands. Nothing when a quote is left open.
std::optional<std::vector<std::wstring>> ParseCsvLine(std::wstring_view line);

}  // namespace tavrix
