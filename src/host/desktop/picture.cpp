#include "host/desktop/picture.h"

#include <olectl.h>

#include "core/path_builder.h"
#include "platform/resource_ids.h"
#include "storage/streams/file_stream.h"

namespace tavrix {
namespace {

SIZE HimetricSize(IPicture& picture) {
    SIZE size{};
    picture.get_Width(&size.cx);
    picture.get_Height(&size.cy);
    return size;
}

UniqueIcon IconOf(IPicture& picture) {
    const SIZE size = PictureSize(picture);
    const UniqueBitmap colors = CreatePixelBitmap(size);
    const UniqueBitmap difference = CreatePixelBitmap(size);
    const UniqueBitmap mask(CreateBitmap(size.cx, size.cy, 1, 1, nullptr));
    {
        // A pixel that is black on black and white on white is not the picture's, and white is the mask's
        // "transparent".
        const BitmapContext on_black(colors.get());
        const BitmapContext on_white(difference.get());
        DrawOnBackground(picture, on_black, size, BLACKNESS);
        DrawOnBackground(picture, on_white, size, WHITENESS);
        BitBlt(on_white.get(), 0, 0, size.cx, size.cy, on_black.get(), 0, 0, SRCINVERT);
        BitBlt(BitmapContext(mask.get()).get(), 0, 0, size.cx, size.cy, on_white.get(), 0, 0, SRCCOPY);
    }
    ICONINFO parts{.fIcon = TRUE, .xHotspot = 0, .yHotspot = 0, .hbmMask = mask.get(), .hbmColor = colors.get()};
    return UniqueIcon(CreateIconIndirect(&parts));
}

}  // namespace

HRESULT LoadPicture(std::wstring_view name, ComPtr<IPicture>* picture) {
    constexpr short kReadMode = 1;
    constexpr short kShareReadAndWrite = 3;
    const auto file = MakeObject<CKivFileStream>();
    RETURN_IF_FAILED(
        static_cast<IFileStream&>(*file).Open(Bstr(PathBuilder(name).text()).get(), kReadMode, kShareReadAndWrite));
    return OleLoadPicture(file->stream(), 0, FALSE, IID_IPicture, picture->PutVoid());
}

SIZE PictureSize(IPicture& picture) {
    return HimetricToPixels(HimetricSize(picture));
}

void DrawOnBackground(IPicture& picture, const BitmapContext& target, SIZE size, DWORD background) {
    const SIZE source = HimetricSize(picture);
    PatBlt(target.get(), 0, 0, size.cx, size.cy, background);
    picture.Render(target.get(), 0, 0, size.cx, size.cy, 0, source.cy, source.cx, -source.cy, nullptr);
}

UniqueBitmap CreatePixelBitmap(SIZE size, void** pixels) {
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = size.cx;
    format.bmiHeader.biHeight = size.cy;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    void* unwanted = nullptr;
    return UniqueBitmap(CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, pixels ? pixels : &unwanted, nullptr, 0));
}

UniqueIcon CreateIconFromImage(std::wstring_view name) {
    if (ComPtr<IPicture> picture; !name.empty() && SUCCEEDED(LoadPicture(name, &picture))) {
        if (UniqueIcon icon = IconOf(*picture)) return icon;
    }
    return UniqueIcon(CopyIcon(LoadIconA(GetModuleHandleA(nullptr), kIconResource)));
}

}  // namespace tavrix
