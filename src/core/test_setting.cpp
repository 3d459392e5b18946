#include "core/test_setting.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace tavrix {

unsigned long TestSetting(const char* name, unsigned long otherwise) {
    const char* text = std::getenv(name);
    if (!text) return otherwise;
    const std::string_view digits(text);
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() && value > 0 ? value : otherwise;
}

}  // namespace tavrix
