// Free of Windows headers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrix {

// Builds a wide path below a root that ".." never removes: "\", a drive ("C:\"), a server ("\\host\") or a URL
// ("http://host/"). Separators are backslashes, except below a URL root. Every segment that is appended loses its
// leading and trailing dots and blanks.
class PathBuilder {
public:
    // Starts at the root "\" and appends `relative`.
    explicit PathBuilder(std::wstring_view relative = {}) { Append(relative); }

    // Takes a full path that the platform gave as it stands, so that a folder such as ".apps" keeps its name.
    static PathBuilder FromFullPath(std::wstring_view path);

    // A path with a root of its own replaces the text; one that begins with a separator starts again at the root.
    PathBuilder& Append(std::wstring_view relative);

    // Cuts the text just before LastSegment(), or, when there is none, starts again at the root "\".
    PathBuilder& RemoveLastSegment();

    // Removes one final separator, unless it belongs to the root.
    PathBuilder& TrimTrailingSeparator();
    PathBuilder& EnsureTrailingSeparator();

    // What follows the root and the last "\", "/" or ":"; empty when the text ends in one of them.
    std::wstring_view LastSegment() const;

    bool IsRoot() const { return text_.size() == root_length_; }
    const std::wstring& text() const { return text_; }

private:
    // Each takes what it uses off the front of `path`.
    bool TakeRoot(std::wstring_view& path);
    void TakeHost(std::wstring_view& path);

    void Climb();

    wchar_t separator_ = L'\\';
    size_t root_length_ = 1;
    std::wstring text_ = L"\\";
};

}  // namespace tavrix
