#pragma once

#include <string_view>

#include "platform/com_ptr.h"
#include "platform/gdi.h"

namespace tavrix {

// From a file, a member of the application or a URL, in any format that the platform reads.
HRESULT LoadPicture(std::wstring_view name, ComPtr<IPicture>* picture);

// In pixels of the screen.
SIZE PictureSize(IPicture& picture);

// Stretched over the area from the origin to `size`, which is first filled with BLACKNESS or WHITENESS.
void DrawOnBackground(IPicture& picture, const BitmapContext& target, SIZE size, DWORD background);

// Top row last, 32 bits a pixel, and black. `pixels` receives their address.
UniqueBitmap CreatePixelBitmap(SIZE size, void** pixels = nullptr);

// What a picture leaves unpainted is transparent. An empty name, or one that can't be loaded, gives a copy of the
// executable's own icon.
UniqueIcon CreateIconFromImage(std::wstring_view name);

}  // namespace tavrix
