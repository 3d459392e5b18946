/*
 * Writes values to a stream one record after another, and reads them back until the end marker.
 * ReadRecordList needs that marker, which WriteRecords alone does not write.
 */
#include "system/collections/record_list.h"

#include "core/stream_io.h"
#include "core/variant_record.h"
#include "platform/status.h"

namespace tavrix {

HRESULT WriteRecords(std::span<const Variant> values, IStream* stream) {
    for (const Variant& value : values) RETURN_IF_FAILED(WriteVariantRecord(value, stream));
    return S_OK;
}

HRESULT WriteRecordList(std::span<const Variant> values, IStream* stream) {
    RETURN_IF_FAILED(WriteRecords(values, stream));
    return WriteRaw(stream, kEndOfList);
}

HRESULT ReadRecordList(IStream* stream, const std::function<HRESULT(Variant)>& take) {
    for (;;) {
        Variant value;
        const HRESULT status = ReadVariantRecord(&value, stream);
        // Checked before other failures, since this status is the normal way out.
        if (status == kEndOfList) return S_OK;
        RETURN_IF_FAILED(status);
        // The callback may throw, for instance when memory runs out. Records it took before a
        // failure stay with it.
        RETURN_IF_FAILED(CatchStatus([&] { return take(std::move(value)); }));
    }
}

}  // namespace tavrix
