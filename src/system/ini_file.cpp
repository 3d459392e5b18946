#include "system/ini_file.h"

#include "platform/ascii.h"
#include "platform/status.h"
#include "platform/text.h"

namespace tavrix {
namespace {

constexpr DWORD kBufferSize = 32767;

// `read` fills a buffer of kBufferSize and answers the length.
template <typename Reader>
std::string ReadText(const Reader& read) {
    std::string text(kBufferSize, '\0');
    text.resize(read(text.data()));
    return text;
}

std::vector<std::string> SplitAtZeros(const std::string& list) {
    std::vector<std::string> items;
    for (size_t start = 0; start < list.size() && list[start] != '\0'; start += items.back().size() + 1) {
        items.emplace_back(list.c_str() + start);
    }
    return items;
}

}  // namespace

std::string IniFile::PathFor(std::string_view application_file) {
    return std::string(application_file.substr(0, FindLastCharacter(application_file, '.'))) + ".ini";
}

std::vector<std::string> IniFile::Sections() const {
    return SplitAtZeros(
        ReadText([&](char* buffer) { return GetPrivateProfileSectionNamesA(buffer, kBufferSize, path_.c_str()); }));
}

std::vector<std::string> IniFile::Keys(const std::string& section) const {
    std::vector<std::string> lines = SplitAtZeros(ReadText(
        [&](char* buffer) { return GetPrivateProfileSectionA(section.c_str(), buffer, kBufferSize, path_.c_str()); }));
    for (std::string& line : lines) line.resize(std::min(line.size(), line.find('=')));
    return lines;
}

std::string IniFile::Read(const std::string& section, const std::string& key) const {
    return ReadText([&](char* buffer) {
        return GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer, kBufferSize, path_.c_str());
    });
}

HRESULT IniFile::Write(const std::string& section, const std::string& key, const std::string& value) const {
    if (HasLineBreak(section + key + value)) return E_INVALIDARG;
    return StatusOf(WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path_.c_str()));
}

}  // namespace tavrix
