#include "storage/files/current_file_source.h"

#include "core/paths.h"

namespace tavrix {
namespace {

Guarded<std::shared_ptr<CKivFileCache>> current_source;

}  // namespace

std::shared_ptr<CKivFileCache> CurrentFileSource() {
    return current_source.Get();
}

void SetCurrentFileSource(std::shared_ptr<CKivFileCache> source) {
    current_source.Set(std::move(source));
}

OpenedFile OpenSourceFile(std::string_view path) {
    const std::optional<std::string> name = NormalizePath(path);
    const std::shared_ptr<CKivFileCache> source = CurrentFileSource();
    return name && source ? source->Open(*name) : OpenedFile();
}

}  // namespace tavrix
