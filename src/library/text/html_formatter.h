// Cleans HTML that strangers wrote. Free of Windows headers.
#pragma once

#include <string>
#include <string_view>

namespace tavrix {

// A copy of the UTF-8 text `html` that holds only the tags, attributes and style properties of html_tables.h and no
// script, with every element closed and the lines laid out afresh. No input is an error, and the time taken is linear
// in its length. Calls share no state, so any number may run at once.
std::string FormatHtml(std::string_view html);

}  // namespace tavrix
