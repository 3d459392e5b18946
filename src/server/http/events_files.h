// The files that the server runs for the application and session events of its hosts and folders. No request reads,
// writes, removes or copies one, whatever a site allows and however the request spells it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/dictionary.h"

namespace tavrix {

class EventsFiles {
public:
    // Those of every host among `hosts`, and of every folder below them, as they are set now.
    explicit EventsFiles(const CKivDictionary& hosts);

    // Whether the file at `path` on disk is one of them; with `as_folder`, also whether it is a folder that holds one.
    bool Reaches(const std::wstring& path, bool as_folder) const;

    // False when no host or folder has ever had an events file of this name, which costs no call of the platform. A
    // short name may be anyone's, so the name must be a long one.
    static bool MayBeOne(std::string_view file_path);
    // Called for every name that an events file is given.
    static void NoteName(std::string_view file_path);

private:
    std::vector<std::wstring> files_;  // As CanonicalPathOf spells them.
};

}  // namespace tavrix
