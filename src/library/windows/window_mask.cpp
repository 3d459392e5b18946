#include "library/windows/window_mask.h"

#include <map>

#include "core/thread_storage.h"
#include "host/desktop/picture.h"
#include "platform/status.h"
#include "platform/text.h"

namespace tavrix {
namespace {

using RegionCache = std::map<std::wstring, Mask>;
const ThreadSlot<RegionCache> region_cache;

constexpr int kLongestStretch = 16384;

// The picture on a background, in memory.
class Rendering {
public:
    Rendering(IPicture& picture, SIZE size, DWORD background)
        : size_(size), bitmap_(CreatePixelBitmap(size, &pixels_)) {
        if (!bitmap_) throw std::bad_alloc();
        DrawOnBackground(picture, BitmapContext(bitmap_.get()), size, background);
        GdiFlush();
    }

    uint32_t ColorAt(int x, int y) const {
        const size_t row = size_.cy - 1 - y;
        return static_cast<const uint32_t*>(pixels_)[row * size_.cx + x] & 0xFFFFFF;
    }

private:
    const SIZE size_;
    void* pixels_ = nullptr;
    const UniqueBitmap bitmap_;
};

Mask ReadMask(std::wstring_view name) {
    ComPtr<IPicture> picture;
    ThrowIfFailed(LoadPicture(name, &picture));
    Mask mask{.opaque = {}, .size = PictureSize(*picture)};
    const Rendering on_black(*picture, mask.size, BLACKNESS);
    const Rendering on_white(*picture, mask.size, WHITENESS);
    for (int y = 0; y < mask.size.cy; ++y) {
        Region row;
        for (int x = 0; x < mask.size.cx; ++x) {
            const int start = x;
            while (x < mask.size.cx && on_black.ColorAt(x, y) == on_white.ColorAt(x, y)) ++x;
            if (x > start) row |= Region({start, y, x, y + 1});
        }
        mask.opaque |= row;
    }
    return mask;
}

// Repeats the region at every step in one direction.
Region SmearRegion(Region region, int dx, int dy) {
    for (int covered = 1; covered < kLongestStretch; covered *= 2) region |= region.Moved(dx * covered, dy * covered);
    return region;
}

}  // namespace

Mask LoadMask(std::wstring_view name) {
    RegionCache* cache = region_cache.GetAddress();
    if (!cache) return ReadMask(name);
    const std::wstring key = LowerCase(name);
    if (!cache->contains(key)) cache->emplace(key, ReadMask(name));
    return cache->at(key);
}

MaskParts::MaskParts(const Mask& mask, StretchLines lines) : size_(mask.size), lines_(lines) {
    const Region above = Above();
    const Region left = LeftOf();
    top_left_ = mask.opaque & above & left;
    top_right_ = (mask.opaque & above) - left;
    bottom_left_ = (mask.opaque - above) & left;
    bottom_right_ = mask.opaque - above - left;

    const Region horizontal = mask.opaque & (Above(1) - above);
    const Region vertical = mask.opaque & (LeftOf(1) - left);
    upper_strip_ = SmearRegion(vertical & above, 1, 0);
    lower_strip_ = SmearRegion(vertical - above, 1, 0);
    left_strip_ = SmearRegion(horizontal & left, 0, 1);
    right_strip_ = SmearRegion(horizontal - left, 0, 1);
    if (const RECT both = (horizontal & vertical).Bounds(); !IsRectEmpty(&both)) crossing_ = {both.left, both.top};
}

Region MaskParts::Compose(SIZE size) const {
    const int dx = size.cx - size_.cx;
    const int dy = size.cy - size_.cy;
    Region shape = top_left_;
    shape |= top_right_.Moved(dx, 0);
    shape |= bottom_left_.Moved(0, dy);
    shape |= bottom_right_.Moved(dx, dy);
    if (dx != 0) {
        shape |= upper_strip_ & LeftOf(dx);
        shape |= (lower_strip_ & LeftOf(dx)).Moved(0, dy);
    }
    if (dy != 0) {
        shape |= left_strip_ & Above(dy);
        shape |= (right_strip_ & Above(dy)).Moved(dx, 0);
    }
    if (crossing_) shape |= Region({crossing_->x, crossing_->y, crossing_->x + dx, crossing_->y + dy});
    return shape;
}

Region MaskParts::Above(int dy) const {
    return Region::Polygon({{0, 0}, {size_.cx, 0}, {size_.cx, lines_.right_y + dy}, {0, lines_.left_y + dy}});
}

Region MaskParts::LeftOf(int dx) const {
    return Region::Polygon({{0, 0}, {lines_.top_x + dx, 0}, {lines_.bottom_x + dx, size_.cy}, {0, size_.cy}});
}

}  // namespace tavrix
