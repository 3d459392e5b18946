#include "storage/files/package.h"

#include "platform/text.h"
#include "storage/files/application_paths.h"
#include "storage/files/safe_file.h"

namespace tavrix {
namespace {

std::unique_ptr<SourceFile> OpenExecutable() {
    std::unique_ptr<SourceFile> file = CKivSafeFile::OpenForReading(ModuleFileName());
    if (!file) throw StatusError(LastErrorStatus());
    return file;
}

}  // namespace

CKivPackage::CKivPackage() {
    try {
        reader_ = PackageReader::Open(OpenExecutable());
    } catch (const StatusError&) {
        return;
    }
    if (!reader_) return;
    for (const PackageEntry& entry : reader_->entries()) directory_[entry.name] = entry.offset;
}

OpenedFile CKivPackage::Open(std::string_view name) {
    const auto found = directory_.find(MemberKey(Widen(name)));
    if (found == directory_.end()) return CKivDiskSource::Open(name);
    const auto& [key, offset] = *found;
    if (!offset) return {.is_folder = true};
    try {
        return {.file = std::make_unique<CKivCacheFile>(reader_->ReadMember(key, *offset))};
    } catch (const StatusError&) {
        return {.failure = kDamagedData};
    }
}

std::string CKivPackage::MainScriptPath() const {
    return directory_.empty() ? std::string() : Narrow(reader_->entries().front().name);
}

std::wstring CKivPackage::ExecutableDigest() const {
    if (reader_) return FormatDigest(reader_->opening_digest());
    try {
        const std::unique_ptr<SourceFile> file = OpenExecutable();
        return FormatDigest(DigestOfRange(*file, 0, file->GetLength()));
    } catch (const StatusError&) {
        return {};
    }
}

std::optional<std::wstring> CKivPackage::PackageDigest() const {
    return reader_ ? std::optional(FormatDigest(reader_->directory_digest())) : std::nullopt;
}

}  // namespace tavrix
