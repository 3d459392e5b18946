#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32.h"

namespace tavrix {

// An ini file as the platform reads and writes it. What is missing reads as empty; nothing is ever deleted.
class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}

    // The application file with everything from its last "." on replaced by ".ini", even when that "." is a folder's.
    static std::string PathFor(std::string_view application_file);

    std::vector<std::string> Sections() const;
    std::vector<std::string> Keys(const std::string& section) const;
    std::string Read(const std::string& section, const std::string& key) const;

    // A line break in any of the three would write further lines, and is E_INVALIDARG.
    HRESULT Write(const std::string& section, const std::string& key, const std::string& value) const;

private:
    std::string path_;
};

}  // namespace tavrix
