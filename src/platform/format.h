#pragma once

#include <string>

namespace tavrix {

// printf into a string of whatever length it takes.
[[gnu::format(gnu_printf, 1, 2)]] std::string Format(const char* format, ...);

}  // namespace tavrix
