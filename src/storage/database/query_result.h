#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/variant.h"

namespace tavrix {

// Scripts see times in seconds: the whole milliseconds times this, which is not always what a division by 1000 gives.
inline constexpr double kSecondsPerMillisecond = 0.001;

// What the engine did to its files.
struct IoStatistics {
    uint32_t read_count = 0;
    double read_bytes = 0;
    uint32_t write_count = 0;
    double write_bytes = 0;

    IoStatistics operator-(const IoStatistics& earlier) const {
        return {read_count - earlier.read_count, read_bytes - earlier.read_bytes, write_count - earlier.write_count,
                write_bytes - earlier.write_bytes};
    }
};

// The rows of one statement that lay inside the window which was asked for, and a cursor over them.
struct QueryResult {
    std::vector<std::wstring> names;
    std::vector<Variant> values;  // Row by row.
    int32_t result_count = 0;     // Of all rows, kept or not.
    int32_t first_position = 0;   // The number of the first kept row among all.
    int32_t row = 0;              // From -1, before the first kept row, to row_count(), after the last.
    IoStatistics io;
    int64_t milliseconds = 0;

    int32_t row_count() const { return names.empty() ? 0 : static_cast<int32_t>(values.size() / names.size()); }
};

// The stored form (docs/formats.md). Data that contradicts itself is ERROR_INVALID_DATA.
HRESULT WriteRecordsetRecord(const QueryResult& result, IStream* stream);
// Into `result`, which keeps what was read before a failure: whole names and values, and numbers.
HRESULT ReadRecordsetRecord(IStream* stream, QueryResult* result);

}  // namespace tavrix
