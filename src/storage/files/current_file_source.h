// The one source through which the process reads the application's files. Any thread may call.
#pragma once

#include "storage/files/file_cache.h"

namespace tavrix {

// Null before start-up and after shut-down.
std::shared_ptr<CKivFileCache> CurrentFileSource();
void SetCurrentFileSource(std::shared_ptr<CKivFileCache> source);

// Normalises the path and opens it through the current source. Without a source there are no files.
OpenedFile OpenSourceFile(std::string_view path);

}  // namespace tavrix
