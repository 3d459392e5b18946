#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/bytes.h"
#include "platform/scope.h"
#include "platform/win32.h"

namespace tavrix {

// An open file, on disk or in memory, for one thread at a time. Every failure throws StatusError; what a kind of file
// can't do is E_NOTIMPL.
class ByteFile : NonCopyable {
public:
    virtual ~ByteFile() = default;

    // Answers the count, which is less than the buffer's size only at the end of the file.
    virtual size_t Read(std::span<uint8_t> buffer) = 0;
    virtual void Write(ByteSpan bytes);

    // Answers the new position, which may lie beyond the end.
    virtual uint64_t Seek(int64_t offset, STREAM_SEEK origin = STREAM_SEEK_SET);
    virtual uint64_t GetLength() const;

    // The whole content of a file that lives in memory, valid until it is next changed.
    virtual std::optional<ByteSpan> memory() const { return std::nullopt; }

    // A file that ends first is kEndOfFile.
    void ReadExact(std::span<uint8_t> buffer);

    // Everything from the position on.
    void CopyTo(ByteFile& target);
};

// All of the file from its start, or StatusError: never a part of it.
std::string ReadWholeFile(ByteFile& file);

}  // namespace tavrix
