#include "platform/gdi.h"

namespace tavrix {
namespace {

constexpr int kHimetricPerInch = 2540;

SIZE PixelsPerInch() {
    const UniqueScreenContext screen(GetDC(nullptr));
    return {GetDeviceCaps(screen.get(), LOGPIXELSX), GetDeviceCaps(screen.get(), LOGPIXELSY)};
}

}  // namespace

SIZE HimetricToPixels(SIZE size) {
    const SIZE density = PixelsPerInch();
    return {MulDiv(size.cx, density.cx, kHimetricPerInch), MulDiv(size.cy, density.cy, kHimetricPerInch)};
}

SIZE PixelsToHimetric(SIZE size) {
    const SIZE density = PixelsPerInch();
    return {MulDiv(size.cx, kHimetricPerInch, density.cx), MulDiv(size.cy, kHimetricPerInch, density.cy)};
}

}  // namespace tavrix
