#include "storage/files/file_cache.h"

#include "platform/text.h"

namespace tavrix {

OpenedFile CKivFileCache::Open(std::string_view name) {
    std::wstring key = MemberKey(Widen(name));
    {
        ScopedLock lock(lock_);
        if (const auto found = entries_.find(key); found != entries_.end()) {
            if (!found->second) return {.is_folder = true};
            return {.file = std::make_unique<CKivCacheFile>(found->second)};
        }
    }

    OpenedFile opened = inner_->Open(name);
    const auto* member = dynamic_cast<const CKivCacheFile*>(opened.file.get());
    if (member || opened.is_folder) {
        ScopedLock lock(lock_);
        // A library that was mounted over the name meanwhile stays.
        entries_.try_emplace(std::move(key), member ? member->entry() : nullptr);
    }
    return opened;
}

void CKivFileCache::Put(std::wstring key, std::shared_ptr<const FileCacheEntry> entry) {
    ScopedLock lock(lock_);
    entries_.insert_or_assign(std::move(key), std::move(entry));
}

}  // namespace tavrix
