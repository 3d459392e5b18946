/*
 * Cuts a response into pieces for writing. The caller alternates NextBytes and Advance: the first
 * block holds the head and the start of the body, and the rest comes straight from memory or is
 * read from the file block by block.
 */
#include "server/http/outgoing_response.h"

#include "platform/status.h"
#include "storage/files/safe_file.h"

namespace tavrix {

OutgoingResponse::OutgoingResponse(std::string head, std::unique_ptr<ByteFile> body, uint64_t offset, uint64_t length,
                                   Body kind)
    : block_(std::move(head)),
      unsent_head_(block_.size()),
      body_(std::move(body)),
      body_end_(offset + length),
      unsent_body_(length) {
    // A body in memory was just written and may stand at its end, so it is rewound even for offset
    // 0.
    if (offset != 0 || body_->memory()) body_->Seek(offset);
    AppendBlock();
    read_file_ = kind == Body::kFile && !body_;
}

std::optional<ByteSpan> OutgoingResponse::BodyMemory() const {
    return body_ ? body_->memory() : std::nullopt;
}

size_t OutgoingResponse::memory_size() const {
    const auto memory = BodyMemory();
    return memory ? memory->size() : 0;
}

// With a head of 200 bytes and a body of 10000, the block holds 4296 bytes, 4096 of them body, so
// 5904 go to the file. It is rewound because AppendBlock reads on from the current position.
void OutgoingResponse::MoveBodyToDisk() {
    const auto memory = BodyMemory();
    if (!memory || block_sent_ != 0) return;
    const size_t in_block = block_.size() - unsent_head_;
    std::unique_ptr<CKivSafeFile> file = CKivSafeFile::CreateTemporary();
    if (!file) return;
    try {
        file->Write(memory->first(body_end_).last(unsent_body_ - in_block));
        file->Seek(0);
    } catch (const StatusError&) {
        return;  // A full disk leaves it where it was.
    }
    body_ = std::move(file);
}

ByteSpan OutgoingResponse::NextBytes() {
    if (block_sent_ < block_.size()) return AsBytes(block_).subspan(block_sent_);
    if (!body_) return {};
    // Nothing is copied here: `body_end_` less what is unsent gives the place to go on from.
    if (const auto memory = body_->memory()) return memory->first(body_end_).last(unsent_body_);

    block_.clear();
    block_sent_ = 0;
    try {
        AppendBlock();
    } catch (const StatusError&) {
        // The empty answer comes with `unsent_body_` above 0, so is_complete stays false and a
        // failure can be told from the end.
        block_.clear();
    }
    return AsBytes(block_);
}

// Bytes count towards the head first: with 200 of it unsent, a write of 300 answers 100.
size_t OutgoingResponse::Advance(size_t count) {
    const size_t of_head = std::min(count, unsent_head_);
    block_sent_ = std::min(block_sent_ + count, block_.size());
    unsent_head_ -= of_head;
    unsent_body_ -= count - of_head;
    return count - of_head;
}

void OutgoingResponse::AppendBlock() {
    const size_t start = block_.size();
    const auto count = static_cast<size_t>(std::min<uint64_t>(unsent_body_, kBlockSize));
    block_.resize(start + count);
    body_->ReadExact({reinterpret_cast<uint8_t*>(block_.data()) + start, count});
    // A client that has the last byte may ask at once to replace or delete the file.
    if (count == unsent_body_) body_.reset();
}

}  // namespace tavrix
