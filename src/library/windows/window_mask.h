// A window's shape, cut from a picture.
#pragma once

#include <optional>
#include <string_view>

#include "library/windows/region.h"

namespace tavrix {

struct Mask {
    Region opaque;
    SIZE size;
};

// Each thread reads a name's picture once. Throws StatusError when it can't be loaded.
Mask LoadMask(std::wstring_view name);

// Where the two lines along which a mask grows meet its edges.
struct StretchLines {
    int left_y;
    int top_x;
    int right_y;
    int bottom_x;
};

// A mask that fits any size: its four corners move apart, and the pixels on the stretch lines fill the gaps.
class MaskParts {
public:
    MaskParts(const Mask& mask, StretchLines lines);

    SIZE size() const { return size_; }
    Region Compose(SIZE size) const;

private:
    // What lies above the horizontal line, or left of the vertical one, once that has moved.
    Region Above(int dy = 0) const;
    Region LeftOf(int dx = 0) const;

    SIZE size_;
    StretchLines lines_;
    Region top_left_, top_right_, bottom_left_, bottom_right_;
    Region upper_strip_, lower_strip_;  // Of the vertical line, widened to the right.
    Region left_strip_, right_strip_;   // Of the horizontal line, widened downward.
    std::optional<POINT> crossing_;
};

}  // namespace tavrix
