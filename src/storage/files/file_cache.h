#pragma once

#include <unordered_map>

#include "platform/lock.h"
#include "storage/files/cache_file.h"

namespace tavrix {

// Keeps every package member that its inner source has once inflated, the members of libraries, and every name that
// turned out to be a folder, on disk as well. A file on disk is never kept, so a change to it is seen at the next open;
// a folder stays one for the life of the process.
class CKivFileCache : public CKivFileSource {
public:
    explicit CKivFileCache(std::shared_ptr<CKivFileSource> inner) : inner_(std::move(inner)) {}

    OpenedFile Open(std::string_view name) override;

    // Adds a member under its MemberKey, or with a null entry a folder. Readers of one it replaces keep theirs.
    void Put(std::wstring key, std::shared_ptr<const FileCacheEntry> entry);

private:
    const std::shared_ptr<CKivFileSource> inner_;
    CriticalSection lock_;
    std::unordered_map<std::wstring, std::shared_ptr<const FileCacheEntry>> entries_;
};

}  // namespace tavrix
