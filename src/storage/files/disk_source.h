#pragma once

#include <functional>

#include "storage/files/file_source.h"

namespace tavrix {

// Answers the path on disk for a name below a virtual folder, and empty text for any other. Called on any thread.
using VirtualFolderResolver = std::function<std::wstring(std::wstring_view name)>;

// For every disk source of the process. Null means that there are no virtual folders.
void SetVirtualFolderResolver(VirtualFolderResolver resolver);

// Where a disk source finds a name of the application's files.
std::wstring PathOnDisk(std::wstring_view name);

// The files of the virtual folders and the application directory. Nothing is remembered between opens.
class CKivDiskSource : public CKivFileSource {
public:
    OpenedFile Open(std::string_view name) override;
};

}  // namespace tavrix
