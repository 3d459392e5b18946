#include "core/temp_page_store.h"

#include <algorithm>

namespace tavrix {

void TempPageStore::Resize(size_t size) {
    const size_t page_count = size / kPageSize + (size % kPageSize != 0);
    while (pages_.size() < page_count) pages_.push_back(std::make_unique<Page>());
    pages_.resize(page_count);
    if (size < size_ && size % kPageSize != 0) std::ranges::fill(RunAt(size, kPageSize), 0);
    size_ = size;
}

size_t TempPageStore::Read(size_t position, std::span<uint8_t> buffer) const {
    const size_t total = position < size_ ? std::min(buffer.size(), size_ - position) : 0;
    for (size_t done = 0; done < total;) {
        const auto run = RunAt(position + done, total - done);
        std::ranges::copy(run, buffer.subspan(done).begin());
        done += run.size();
    }
    return total;
}

void TempPageStore::Write(size_t position, ByteSpan bytes) {
    if (!bytes.empty() && position + bytes.size() > size_) Resize(position + bytes.size());
    for (size_t done = 0; done < bytes.size();) {
        const auto run = RunAt(position + done, bytes.size() - done);
        std::ranges::copy(bytes.subspan(done, run.size()), run.begin());
        done += run.size();
    }
}

std::span<uint8_t> TempPageStore::RunAt(size_t position, size_t limit) const {
    const auto rest = std::span(*pages_[position / kPageSize]).subspan(position % kPageSize);
    return rest.first(std::min(rest.size(), limit));
}

}  // namespace tavrix
