// How one virtual host or folder answers requests. Free of Windows headers.
#pragma once

#include <string>
#include <vector>

namespace tavrix {

struct SiteSettings {
    std::string root;  // In the application's file view.
    std::string language;
    std::string browse_header;
    std::string browse_footer;
    std::string error_message;
    std::string event_sink;
    std::string session_domain;
    std::string header_lines;  // Whole lines for every response.
    std::vector<std::string> default_documents;
    bool enable_script = false;
    bool enable_debug = false;
    bool enable_session = true;
    bool global_application = false;
    bool enable_browse = false;
    bool auto_webdav = false;
    bool enable_write = false;
};

}  // namespace tavrix
