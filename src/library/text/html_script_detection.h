// Finds script in attribute values by reading them as the most lenient browser would: with character references
// resolved, and without regard to case, white space or control characters. Values are UTF-8, as they stand in the
// markup. Free of Windows headers.
#pragma once

#include <string_view>

namespace tavrix {

// Whether `value` is an address that could run script as the attribute `name` of the element `tag` (both in lower
// case): one of a script scheme, or a data address anywhere but in the picture of an image.
bool IsScriptAddress(std::string_view tag, std::string_view name, std::string_view value);

// Whether style text holds a script address or an expression, even behind backslash escapes or comments.
bool StyleHoldsScript(std::string_view style);

// Whether a character reference hides a ";", with which one declaration could bring in another.
bool HidesSemicolon(std::string_view declaration);

// The length of the first declaration of `style` as a browser sees it: up to the first ";" that does not end a
// character reference.
size_t DeclarationLength(std::string_view style);

}  // namespace tavrix
