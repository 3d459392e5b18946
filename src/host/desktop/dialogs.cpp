#include "host/desktop/dialogs.h"

#include "platform/unique_handle.h"

#include <commdlg.h>
#include <shlobj.h>

#include <array>

namespace tavrix {
namespace {

const char* TextOrNull(const std::string& text) {
    return text.empty() ? nullptr : text.c_str();
}

int CALLBACK OnFolderDialogEvent(HWND window, UINT event, LPARAM, LPARAM context) {
    if (event != BFFM_INITIALIZED) return 0;
    const auto& dialog = *reinterpret_cast<const FolderDialog*>(context);
    if (!dialog.caption.empty()) SetWindowTextA(window, dialog.caption.c_str());
    SendMessageA(window, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(dialog.folder.c_str()));
    return 0;
}

}  // namespace

std::string FileDialog::Show(FileDialogKind kind) const {
    std::array<char, 1024> path{};
    file_name.copy(path.data(), path.size() - 1);
    // The list ends with an empty description, also when its last one has no pattern.
    const std::string filter_list = filter.empty() ? "" : filter + std::string(2, '\0');

    OPENFILENAMEA request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = GetForegroundWindow();
    request.lpstrFilter = TextOrNull(filter_list);
    request.nFilterIndex = 1;
    request.lpstrFile = path.data();
    request.nMaxFile = path.size();
    request.lpstrInitialDir = TextOrNull(folder);
    request.lpstrTitle = TextOrNull(title);

    const bool opens = kind == FileDialogKind::kOpen;
    request.Flags = OFN_PATHMUSTEXIST | (opens ? OFN_HIDEREADONLY | OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT);
    return (opens ? GetOpenFileNameA : GetSaveFileNameA)(&request) ? path.data() : "";
}

std::string FolderDialog::Show() const {
    BROWSEINFOA request{};
    request.hwndOwner = GetForegroundWindow();
    request.lpszTitle = instruction.c_str();
    request.ulFlags = new_style ? BIF_NEWDIALOGSTYLE : 0;
    request.lpfn = OnFolderDialogEvent;
    request.lParam = reinterpret_cast<LPARAM>(this);

    const UniqueTaskMemory<ITEMIDLIST> chosen(SHBrowseForFolderA(&request));
    std::array<char, MAX_PATH> path{};
    return chosen && SHGetPathFromIDListA(chosen.get(), path.data()) ? path.data() : "";
}

}  // namespace tavrix
