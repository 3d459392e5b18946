#include "storage/files/mem_file.h"

#include <algorithm>

namespace tavrix {

void CKivMemFile::Write(ByteSpan bytes) {
    const size_t start = cursor_.position();
    bytes_.resize(std::max(bytes_.size(), start + bytes.size()));
    std::ranges::copy(bytes, bytes_.begin() + start);
    Seek(bytes.size(), STREAM_SEEK_CUR);
}

std::vector<uint8_t> CKivMemFile::Detach() {
    cursor_ = {};
    return std::exchange(bytes_, {});
}

}  // namespace tavrix
