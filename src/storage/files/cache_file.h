// Package members in memory.
#pragma once

#include <vector>

#include "storage/files/file_source.h"
#include "storage/files/memory_cursor.h"

namespace tavrix {

// The form in which members are looked up, whatever the thread's code page: lower case, with a leading backslash.
std::wstring MemberKey(std::wstring_view name);

// Never changed once made, so any number of readers may share one.
struct FileCacheEntry {
    FileCacheEntry(std::wstring_view key, std::vector<uint8_t> content, std::chrono::sys_seconds file_time);

    const std::vector<uint8_t> bytes;
    const std::chrono::sys_seconds time;
    const bool is_script;
};

// One reader's view of an entry, which it keeps alive.
class CKivCacheFile : public SourceFile {
public:
    explicit CKivCacheFile(std::shared_ptr<const FileCacheEntry> entry) : entry_(std::move(entry)) {}

    const std::shared_ptr<const FileCacheEntry>& entry() const { return entry_; }

    size_t Read(std::span<uint8_t> buffer) override { return cursor_.Read(entry_->bytes, buffer); }
    uint64_t Seek(int64_t offset, STREAM_SEEK origin = STREAM_SEEK_SET) override {
        return cursor_.Seek(entry_->bytes, offset, origin);
    }
    uint64_t GetLength() const override { return entry_->bytes.size(); }
    std::optional<ByteSpan> memory() const override { return entry_->bytes; }
    std::chrono::sys_seconds GetFileTime() const override { return entry_->time; }
    bool is_packaged_script() const override { return entry_->is_script; }

private:
    std::shared_ptr<const FileCacheEntry> entry_;
    MemoryCursor cursor_;
};

}  // namespace tavrix
