#pragma once

#include <memory>
#include <string>

#include "storage/files/byte_file.h"

namespace tavrix {

// A finished response, as the blocks in which it is written. The head travels with the first block of the body, so a
// small response takes a single write.
class OutgoingResponse {
public:
    static constexpr size_t kBlockSize = 4096;
    // What a body holds: what the request's handler wrote, or a file of the site.
    enum class Body { kOutput, kFile };

    explicit OutgoingResponse(std::string head) : block_(std::move(head)), unsent_head_(block_.size()) {}
    // Reads the first block, and throws StatusError if it can't.
    OutgoingResponse(std::string head, std::unique_ptr<ByteFile> body, uint64_t offset, uint64_t length, Body kind);

    bool is_complete() const { return unsent_body_ == 0 && unsent_head_ == 0; }
    bool has_body() const { return unsent_body_ > 0; }
    // Whether the body is a file that the first block holds whole, so that nothing of it is left to read.
    bool has_read_file() const { return read_file_; }
    // Of the head and the body together.
    uint64_t unsent() const { return unsent_head_ + unsent_body_; }
    // What a body in memory holds of it, whatever part of it is sent; 0 for a file.
    size_t memory_size() const;

    // Moves what a body in memory has beyond the first block to a temporary file, so that it holds no memory while it
    // waits for its reader. Only before anything is sent. Where no file can be made, it stays in memory.
    void MoveBodyToDisk();

    // What to write next; valid until Advance. Empty when all is written, or when the file has failed or shrunk.
    ByteSpan NextBytes();

    // Takes note of bytes that were written, and answers how many of them belong to the body.
    size_t Advance(size_t count);

private:
    // What the body holds in memory, if it is there.
    std::optional<ByteSpan> BodyMemory() const;
    void AppendBlock();

    std::string block_;
    size_t block_sent_ = 0;
    size_t unsent_head_;
    std::unique_ptr<ByteFile> body_;
    uint64_t body_end_ = 0;
    uint64_t unsent_body_ = 0;
    bool read_file_ = false;
};

}  // namespace tavrix
