// Keys of folders, and the one of them that leads a path.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/file_path.h"

namespace tavrix {

// Keys compare as the file system compares names, so that every spelling of a path below a folder finds it. Keys are
// paths whose segments each begin with a backslash; the empty key leads every path. Not thread-safe: make one, then
// share it unchanged.
template <typename Value>
class FolderPrefixes {
public:
    bool empty() const { return folded_.empty(); }

    // Of keys that fold alike, the first stays.
    void Add(std::wstring_view key, Value value) { folded_.try_emplace(FoldedFileName(key), std::move(value)); }

    // The value of the longest key that is the whole path or the part of it before one of its backslashes, and the
    // length of that key; null when no key leads it.
    const Value* Longest(std::wstring_view path, size_t* length) const {
        if (folded_.empty()) return nullptr;
        const std::wstring folded = FoldedFileName(path);
        for (std::wstring_view prefix = folded;;) {
            if (const auto found = folded_.find(prefix); found != folded_.end()) {
                *length = prefix.size();
                return &found->second;
            }
            if (prefix.empty()) return nullptr;
            const size_t separator = prefix.rfind(L'\\');
            prefix = prefix.substr(0, separator == std::wstring_view::npos ? 0 : separator);
        }
    }

private:
    std::map<std::wstring, Value, std::less<>> folded_;
};

}  // namespace tavrix
