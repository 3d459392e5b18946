#include "library/image.h"

#include <olectl.h>

#include "core/stream_io.h"
#include "core/temp_stream.h"
#include "library/icon_check.h"
#include "storage/streams/stream_from_variant.h"

namespace tavrix {

const InterfaceRow kImageMembers[] = {
    Method<&IImage::Load>(L"Load", 5),
    Method<&IImage::Save>(L"Save", 6, Default<short>(0)),
};

CKivTypeInfo IImage::type_info(kIid, L"IImage", kImageMembers);

HRESULT CKivImage::Load(VARIANT source) {
    ComPtr<IStream> stream;
    RETURN_IF_FAILED(StreamFromVariant(source, &stream, StreamUse::kRead));

    // The loader seeks and asks for the size, which not every source can do.
    const auto copy = MakeObject<CKivTempStream>();
    RETURN_IF_FAILED(CopyStream(copy.get(), stream.get()));
    std::vector<uint8_t> bytes;
    RETURN_IF_FAILED(RewindStream(copy.get()));
    RETURN_IF_FAILED(ReadExact(copy.get(), GetStreamSize(copy.get()), &bytes));
    if (IsDamagedIcon(bytes)) return CTL_E_INVALIDPICTURE;

    RETURN_IF_FAILED(RewindStream(copy.get()));
    ComPtr<IPicture> picture;
    RETURN_IF_FAILED(OleLoadPicture(copy.get(), 0, FALSE, IID_IPicture, picture.PutVoid()));

    // The loader also accepts the stored form of "no picture".
    short type = PICTYPE_NONE;
    RETURN_IF_FAILED(picture->get_Type(&type));
    return type > PICTYPE_NONE ? S_OK : CTL_E_INVALIDPICTURE;
}

}  // namespace tavrix
