#include "server/http/byte_range.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

#include "server/http/text_cursor.h"

namespace tavrix {
namespace {

// A number too large to hold lies beyond the end of any file.
std::optional<uint64_t> TakePosition(TextCursor& cursor) {
    cursor.SkipAny(TextCursor::kBlanks);
    const std::string_view digits = cursor.Take(cursor.rest().find_first_not_of("0123456789"));
    cursor.SkipAny(TextCursor::kBlanks);
    if (digits.empty()) return std::nullopt;
    uint64_t position = std::numeric_limits<uint64_t>::max();
    std::from_chars(digits.data(), digits.data() + digits.size(), position);
    return position;
}

}  // namespace

ByteRange SelectRange(std::string_view header, uint64_t file_size) {
    const ByteRange whole{ByteRange::Kind::kWhole, 0, file_size};
    TextCursor cursor(header);
    if (!cursor.Skip("bytes=")) return whole;
    const std::optional<uint64_t> first = TakePosition(cursor);
    if (!cursor.Skip("-")) return whole;
    const std::optional<uint64_t> last = TakePosition(cursor);
    // Only the first of several ranges is served; anything else after it means that the header doesn't parse.
    if (!cursor.AtEnd() && !cursor.rest().starts_with(',')) return whole;

    if (first > 0u && (*first >= file_size || *first > last.value_or(*first))) return {ByteRange::Kind::kUnsatisfiable};
    if (file_size <= 1 || (first.value_or(0) == 0 && last.value_or(0) == 0)) return whole;
    if (!first) {
        const uint64_t length = std::min(*last, file_size);
        return {ByteRange::Kind::kPart, file_size - length, length};
    }
    return {ByteRange::Kind::kPart, *first, std::min(last.value_or(file_size), file_size - 1) - *first + 1};
}

}  // namespace tavrix
