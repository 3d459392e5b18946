#pragma once

#include <string_view>

namespace tavrix {

// Registers a class of records under the ProgID `name`. The fields, separated by commas, are members of every record,
// and are its values in the order of their names. Its class id follows from those names alone, so a stored record is
// read back by any process that has registered the same fields.
void RegisterStructType(std::wstring_view name, std::wstring_view field_list);

}  // namespace tavrix
