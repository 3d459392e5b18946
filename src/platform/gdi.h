// Owning types for what is drawn with.
#pragma once

#include "platform/scope.h"
#include "platform/unique_handle.h"

namespace tavrix {

namespace detail {

inline void DeleteGdiObject(HGDIOBJ object) {
    DeleteObject(object);
}

inline void DeleteMemoryContext(HDC context) {
    DeleteDC(context);
}

inline void ReleaseScreenContext(HDC context) {
    ReleaseDC(nullptr, context);
}

inline void DeleteIcon(HICON icon) {
    DestroyIcon(icon);
}

}  // namespace detail

using UniqueBitmap = UniqueResource<HBITMAP, detail::DeleteGdiObject>;
using UniqueRegion = UniqueResource<HRGN, detail::DeleteGdiObject>;
using UniqueIcon = UniqueResource<HICON, detail::DeleteIcon>;
using UniqueScreenContext = UniqueResource<HDC, detail::ReleaseScreenContext>;

// Between pixels of the screen and hundredths of a millimetre.
SIZE HimetricToPixels(SIZE size);
SIZE PixelsToHimetric(SIZE size);

// Draws on a bitmap, which must outlive it.
class BitmapContext : NonCopyable {
public:
    explicit BitmapContext(HBITMAP bitmap)
        : context_(CreateCompatibleDC(nullptr)), previous_(SelectObject(context_.get(), bitmap)) {}
    ~BitmapContext() { SelectObject(context_.get(), previous_); }

    HDC get() const { return context_.get(); }

private:
    UniqueResource<HDC, detail::DeleteMemoryContext> context_;
    HGDIOBJ previous_;
};

}  // namespace tavrix
