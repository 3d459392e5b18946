// Which bytes of a file a Range header asks for. Free of Windows headers.
#pragma once

#include <cstdint>
#include <string_view>

namespace tavrix {

struct ByteRange {
    enum class Kind { kWhole, kPart, kUnsatisfiable };

    bool operator==(const ByteRange&) const = default;

    Kind kind = Kind::kWhole;
    uint64_t offset = 0;
    uint64_t length = 0;
};

// The result always lies within the file. Only the first range of a list counts; a header that cannot be read, or
// whose numbers are all zero ("bytes=0-0" too), asks for the whole file.
ByteRange SelectRange(std::string_view header, uint64_t file_size);

}  // namespace tavrix
