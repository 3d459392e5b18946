#pragma once

#include <initializer_list>
#include <tuple>

#include "platform/gdi.h"

namespace tavrix {

// A set of pixels, as a value.
class Region {
public:
    Region() : Region(RECT{}) {}
    explicit Region(const RECT& area) : handle_(CreateRectRgnIndirect(&area)) {}
    Region(const Region& other) : Region() { CombineRgn(get(), other.get(), nullptr, RGN_COPY); }
    Region(Region&&) = default;
    Region& operator=(Region&&) = default;

    static Region Polygon(std::initializer_list<POINT> corners) {
        return Region(CreatePolygonRgn(corners.begin(), static_cast<int>(corners.size()), WINDING));
    }

    Region& operator|=(const Region& other) {
        CombineRgn(get(), get(), other.get(), RGN_OR);
        return *this;
    }
    Region operator&(const Region& other) const { return Combined(other, RGN_AND); }
    Region operator-(const Region& other) const { return Combined(other, RGN_DIFF); }

    Region Moved(int dx, int dy) const {
        Region moved = *this;
        OffsetRgn(moved.get(), dx, dy);
        return moved;
    }

    // Empty for an empty region.
    RECT Bounds() const {
        RECT bounds{};
        GetRgnBox(get(), &bounds);
        return bounds;
    }

    // Makes this the window's shape.
    void GiveTo(HWND window) && {
        if (SetWindowRgn(window, get(), TRUE)) std::ignore = handle_.Detach();
    }

private:
    explicit Region(HRGN handle) : handle_(handle) {}

    HRGN get() const { return handle_.get(); }

    Region Combined(const Region& other, int mode) const {
        Region result;
        CombineRgn(result.get(), get(), other.get(), mode);
        return result;
    }

    UniqueRegion handle_;
};

}  // namespace tavrix
