#include "platform/file_path.h"

#include "platform/status.h"
#include "platform/windows_family.h"

namespace tavrix {
namespace {

template <typename Char, typename Fill>
HRESULT FillPath(Fill fill, std::basic_string<Char>* path) {
    Char buffer[MAX_PATH];
    const DWORD length = fill(buffer);
    if (length == 0) return LastErrorStatus();
    if (length >= MAX_PATH) return Win32Status(ERROR_FILENAME_EXCED_RANGE);
    path->assign(buffer, length);
    return S_OK;
}

// Each function fills a buffer of MAX_PATH characters and answers the length.
template <typename NarrowFill, typename WideFill>
HRESULT AskForPath(NarrowFill narrow, WideFill wide, std::wstring* path) {
    if (!IsWindows9x()) return FillPath(wide, path);
    std::string narrow_path;
    RETURN_IF_FAILED(FillPath(narrow, &narrow_path));
    *path = Widen(narrow_path);
    return S_OK;
}

}  // namespace

HRESULT FullPathOf(const std::wstring& path, std::wstring* full_path) {
    return AskForPath([&](char* buffer) { return GetFullPathNameA(Narrow(path).c_str(), MAX_PATH, buffer, nullptr); },
                      [&](wchar_t* buffer) { return GetFullPathNameW(path.c_str(), MAX_PATH, buffer, nullptr); },
                      full_path);
}

HRESULT LongPathOf(const std::wstring& path, std::wstring* long_path) {
    return AskForPath([&](char* buffer) { return GetLongPathNameA(Narrow(path).c_str(), buffer, MAX_PATH); },
                      [&](wchar_t* buffer) { return GetLongPathNameW(path.c_str(), buffer, MAX_PATH); }, long_path);
}

std::wstring FoldedFileName(std::wstring_view name) {
    std::wstring folded(name);
    // Without linguistic casing the mapping is the file system's, one unit for one, whatever the user's language.
    const int length = static_cast<int>(folded.size());
    if (length > 0) LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, folded.data(), length, folded.data(), length);
    return folded;
}

HRESULT CanonicalPathOf(const std::wstring& path, std::wstring* canonical_path) {
    std::wstring full;
    RETURN_IF_FAILED(FullPathOf(path, &full));
    // A short name always holds a tilde, so without one the full path is spelled out already, and the disk, which
    // takes a search of each folder on the way, need not be asked.
    if (full.find(L'~') == std::wstring::npos) {
        *canonical_path = FoldedFileName(full);
        return S_OK;
    }
    // What doesn't exist yet has no short name, so the longest part that does is spelled out. A drive's root keeps its
    // backslash, without which it would name the drive's current folder.
    std::wstring spelled = full;
    for (size_t end = full.size(); end > 0 && end != std::wstring::npos; end = full.rfind(L'\\', end - 1)) {
        const size_t length = full[end - 1] == L':' ? end + 1 : end;
        std::wstring found;
        if (SUCCEEDED(LongPathOf(full.substr(0, length), &found))) {
            spelled = found + full.substr(length);
            break;
        }
    }
    *canonical_path = FoldedFileName(spelled);
    return S_OK;
}

HRESULT ExecutablePath(std::wstring* path) {
    return AskForPath([](char* buffer) { return GetModuleFileNameA(nullptr, buffer, MAX_PATH); },
                      [](wchar_t* buffer) { return GetModuleFileNameW(nullptr, buffer, MAX_PATH); }, path);
}

HRESULT TemporaryFolder(std::wstring* path) {
    return AskForPath([](char* buffer) { return GetTempPathA(MAX_PATH, buffer); },
                      [](wchar_t* buffer) { return GetTempPathW(MAX_PATH, buffer); }, path);
}

HRESULT SystemFolder(std::wstring* path) {
    return AskForPath([](char* buffer) { return GetSystemDirectoryA(buffer, MAX_PATH); },
                      [](wchar_t* buffer) { return GetSystemDirectoryW(buffer, MAX_PATH); }, path);
}

HRESULT CheckPath(std::wstring_view path) {
    return path.find(L'\0') == std::wstring_view::npos ? S_OK : Win32Status(ERROR_INVALID_NAME);
}

bool RemoveFile(const std::wstring& path) {
    return CallNarrowOrWide(DeleteFileA, DeleteFileW, path.c_str());
}

}  // namespace tavrix
