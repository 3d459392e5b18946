// The platform's dialogs for choosing a path. Each blocks until the user answers, and gives empty text for "cancel".
#pragma once

#include <string>

namespace tavrix {

enum class FileDialogKind { kOpen, kSave };

struct FileDialog {
    std::string file_name;
    std::string folder;
    std::string filter;  // Descriptions and patterns in turn, with a zero character between them.
    std::string title;

    std::string Show(FileDialogKind kind) const;
};

struct FolderDialog {
    std::string folder;
    std::string caption;
    std::string instruction;
    bool new_style;

    std::string Show() const;
};

}  // namespace tavrix
