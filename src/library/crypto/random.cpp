/*
 * Returns random bytes to a script as a byte array, sixteen unless it asks for another count, by
 * filling a buffer in place and handing that over.
 */
#include "library/crypto/random.h"

#include "core/byte_view.h"
#include "core/openssl.h"

namespace tavrix {

const InterfaceRow kRandomMembers[] = {
    Method<&IRandom::Generate>(L"Generate", DISPID_VALUE, Default<short>(16)),
};

CKivTypeInfo IRandom::type_info(kIid, L"IRandom", kRandomMembers);

HRESULT CKivRandom::Generate(short count, VARIANT* bytes) {
    if (count < 0) return E_OUTOFMEMORY;
    ByteView drawn;
    RETURN_IF_FAILED(drawn.Allocate(count));
    RETURN_IF_FAILED(DrawRandomBytes(drawn.buffer()));
    return drawn.Detach(bytes);
}

}  // namespace tavrix
