/*
 * Writes a query result to a stream and reads it back: the column names, the row numbers, the
 * values, then the cursor and the statistics. Both directions must name the same fields in the
 * same order and width, since nothing in the stream marks them. Reading checks that the counts and
 * the cursor agree with each other and stops at the first failure.
 */
#include "storage/database/query_result.h"

#include "core/stream_io.h"
#include "core/variant_record.h"
#include "platform/status.h"

namespace tavrix {
namespace {

constexpr HRESULT kContradiction = Win32Status(ERROR_INVALID_DATA);

// Writes in argument order; the fold stops at the first failure and leaves its status to be
// returned.
template <typename... Numbers>
HRESULT WriteNumbers(IStream* stream, const Numbers&... numbers) {
    HRESULT status = S_OK;
    (SUCCEEDED(status = WriteRaw(stream, numbers)) && ...);
    return status;
}

template <typename... Numbers>
HRESULT ReadNumbers(IStream* stream, Numbers*... numbers) {
    HRESULT status = S_OK;
    (SUCCEEDED(status = ReadRaw(stream, numbers)) && ...);
    return status;
}

HRESULT WriteName(const std::wstring& name, IStream* stream) {
    // The terminator is stored and counted, in bytes: "ab" has the length 6.
    const ByteSpan terminated = AsBytes(std::wstring_view(name.c_str(), name.size() + 1));
    RETURN_IF_FAILED(WriteRaw(stream, static_cast<uint32_t>(terminated.size())));
    return WriteExact(stream, terminated);
}

HRESULT ReadName(IStream* stream, std::wstring* name) {
    uint32_t length = 0;
    RETURN_IF_FAILED(ReadRaw(stream, &length));
    // Even an empty name has its terminator. A length of 0 or 1 would make the subtraction below
    // wrap around.
    if (length < sizeof(wchar_t)) return kContradiction;
    std::vector<uint8_t> bytes;
    RETURN_IF_FAILED(ReadExact(stream, length, &bytes));
    name->assign(reinterpret_cast<const wchar_t*>(bytes.data()), length / sizeof(wchar_t) - 1);
    return S_OK;
}

}  // namespace

HRESULT WriteRecordsetRecord(const QueryResult& result, IStream* stream) {
    const auto columns = static_cast<int32_t>(result.names.size());
    RETURN_IF_FAILED(WriteRaw(stream, columns));
    for (const std::wstring& name : result.names) RETURN_IF_FAILED(WriteName(name, stream));
    RETURN_IF_FAILED(
        WriteNumbers(stream, result.result_count, result.first_position, static_cast<uint32_t>(result.values.size())));
    for (const Variant& value : result.values) RETURN_IF_FAILED(WriteVariantRecord(value, stream));
    // The cursor is stored as an index into the values: with 3 columns, row 2 becomes 6 and the
    // place before the first row -3.
    return WriteNumbers(stream, result.row * columns, result.io.read_count, result.io.read_bytes, result.io.write_count,
                        result.io.write_bytes, result.milliseconds);
}

HRESULT ReadRecordsetRecord(IStream* stream, QueryResult* result) {
    uint32_t columns = 0;
    RETURN_IF_FAILED(ReadRaw(stream, &columns));
    // Nothing is reserved from the count, so a false one fails when the stream ends instead of
    // claiming memory beforehand.
    for (uint32_t i = 0; i < columns; ++i) {
        std::wstring name;
        RETURN_IF_FAILED(ReadName(stream, &name));
        result->names.push_back(std::move(name));
    }

    uint32_t value_count = 0;
    RETURN_IF_FAILED(ReadNumbers(stream, &result->result_count, &result->first_position, &value_count));
    // Without columns there is no row to hold a value.
    if (columns == 0 ? value_count != 0 : value_count % columns != 0) return kContradiction;
    for (uint32_t i = 0; i < value_count; ++i) {
        Variant value;
        RETURN_IF_FAILED(ReadRequiredRecord(&value, stream));
        result->values.push_back(std::move(value));
    }

    int32_t position = 0;
    IoStatistics& io = result->io;
    RETURN_IF_FAILED(ReadNumbers(stream, &position, &io.read_count, &io.read_bytes, &io.write_count, &io.write_bytes,
                                 &result->milliseconds));
    // Has to come before the division by the column count.
    if (columns == 0) return position == 0 ? S_OK : kContradiction;
    const auto width = static_cast<int32_t>(columns);
    const int32_t row = position / width;
    // With 3 columns and 2 rows, -3, 0, 3 and 6 are accepted, the last being the place after the
    // end; 4 lies inside a row and is refused. The cursor is set only after this check.
    if (position % width != 0 || row < -1 || row > result->row_count()) return kContradiction;
    result->row = row;
    return S_OK;
}

}  // namespace tavrix
