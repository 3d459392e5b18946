// The two descriptions of a folder that the server writes: the listing for people and the PROPFIND answer for
// programs. Whatever can come from a request is escaped here. Free of Windows headers.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/http/site_settings.h"

namespace tavrix {

struct ListedEntry {
    using Time = std::chrono::sys_time<std::chrono::milliseconds>;

    std::string name;
    std::string link;  // The name as it stands in a URL; empty for the resource that the request named.
    bool is_folder = false;
    uint64_t size = 0;
    Time written = {};
    Time created = {};
    Time accessed = {};
};

// Folders come first, and each kind in the order of its links.
std::string FormatListing(const SiteSettings& site, std::string_view host_name, std::string_view url_path,
                          std::vector<ListedEntry> entries);

// The PROPFIND answer comes in pieces, so that a folder of any size needs memory for one entry at a time: the start,
// an element for each entry, and the end.
std::string_view MultistatusStart();
// The entry's address is `base_address` followed by its link.
std::string FormatMultistatusEntry(std::string_view base_address, const ListedEntry& entry);
std::string_view MultistatusEnd();

}  // namespace tavrix
