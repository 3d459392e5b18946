#include "core/path_builder.h"

#include <algorithm>

#include "core/paths.h"

namespace tavrix {
namespace {

constexpr std::wstring_view kSeparators = L"\\/";
constexpr std::wstring_view kSegmentEnds = L"\\/:";
constexpr std::wstring_view kPadding = L". ";
constexpr size_t kDriveLength = 2;

void Skip(std::wstring_view& text, std::wstring_view characters) {
    text.remove_prefix(std::min(text.find_first_not_of(characters), text.size()));
}

std::wstring_view TakeSegment(std::wstring_view& path) {
    const std::wstring_view segment = path.substr(0, path.find_first_of(kSeparators));
    path.remove_prefix(segment.size());
    return segment;
}

std::wstring_view TrimPadding(std::wstring_view segment) {
    Skip(segment, kPadding);
    return segment.substr(0, segment.find_last_not_of(kPadding) + 1);
}

bool StartsWithTwoSeparators(std::wstring_view path) {
    return path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1]);
}

}  // namespace

PathBuilder PathBuilder::FromFullPath(std::wstring_view path) {
    PathBuilder builder;
    builder.TakeRoot(path);
    Skip(path, kSeparators);
    builder.text_ += path;
    return builder;
}

PathBuilder& PathBuilder::Append(std::wstring_view relative) {
    Skip(relative, L" ");
    if (!TakeRoot(relative)) {
        if (!relative.empty() && IsPathSeparator(relative.front())) {
            text_.resize(root_length_);
        } else {
            EnsureTrailingSeparator();
        }
    }
    for (Skip(relative, kSeparators); !relative.empty(); Skip(relative, kSeparators)) {
        const std::wstring_view segment = TakeSegment(relative);
        if (segment == L"..") {
            Climb();
        } else if (const std::wstring_view name = TrimPadding(segment); !name.empty()) {
            text_ += name;
            if (!relative.empty()) text_ += separator_;
        }
    }
    return *this;
}

PathBuilder& PathBuilder::RemoveLastSegment() {
    const size_t length = LastSegment().size();
    if (length == 0) return *this = PathBuilder();
    text_.resize(text_.size() - length);
    return *this;
}

PathBuilder& PathBuilder::TrimTrailingSeparator() {
    if (!IsRoot() && IsPathSeparator(text_.back())) text_.pop_back();
    return *this;
}

PathBuilder& PathBuilder::EnsureTrailingSeparator() {
    if (!IsPathSeparator(text_.back())) text_ += separator_;
    return *this;
}

std::wstring_view PathBuilder::LastSegment() const {
    const std::wstring_view below_root = std::wstring_view(text_).substr(root_length_);
    return below_root.substr(below_root.find_last_of(kSegmentEnds) + 1);
}

bool PathBuilder::TakeRoot(std::wstring_view& path) {
    const size_t mark = path.find_first_of(kSegmentEnds);
    if (mark != std::wstring_view::npos && path[mark] == L':') {
        text_ = path.substr(0, mark + 1);
        path.remove_prefix(mark + 1);
        const bool is_url = text_.size() > kDriveLength;
        separator_ = is_url ? L'/' : L'\\';
        if (!is_url) {
            text_ += separator_;
        } else if (StartsWithTwoSeparators(path)) {
            TakeHost(path);
        }
    } else if (StartsWithTwoSeparators(path)) {
        text_.clear();
        TakeHost(path);
    } else {
        return false;
    }
    root_length_ = text_.size();
    return true;
}

void PathBuilder::TakeHost(std::wstring_view& path) {
    path.remove_prefix(2);
    text_.append(2, separator_).append(TrimPadding(TakeSegment(path))).append(1, separator_);
}

void PathBuilder::Climb() {
    TrimTrailingSeparator();
    text_.resize(std::max(root_length_, text_.find_last_of(kSeparators) + 1));
}

}  // namespace tavrix
