#include "server/http/folder_views.h"

#include "server/http/events_files.h"
#include "server/http/folder_documents.h"
#include "server/http/url_text.h"
#include "storage/files/file_time.h"
#include "storage/files/folder_entry.h"

namespace tavrix {
namespace {

// What of a long answer is collected before it goes to the response.
constexpr size_t kWrittenAtOnce = 64 * 1024;

ListedEntry::Time ToListedTime(FILETIME time) {
    constexpr uint64_t kTicksPerMillisecond = 10'000;
    const uint64_t milliseconds = std::bit_cast<uint64_t>(time) / kTicksPerMillisecond;
    return FileTimeToSeconds(time) + std::chrono::milliseconds(milliseconds % 1000);
}

ListedEntry ToListedEntry(const FolderEntry& entry, std::string link) {
    return {.name = Narrow(entry.name),
            .link = std::move(link),
            .is_folder = entry.is_folder(),
            .size = entry.size,
            .written = ToListedTime(entry.last_modified),
            .created = ToListedTime(entry.created),
            .accessed = ToListedTime(entry.last_accessed)};
}

// Empty when the pattern matches nothing.
std::vector<FolderEntry> FindEntries(const std::wstring& pattern) {
    std::vector<FolderEntry> entries;
    if (FAILED(FindFolderEntries(pattern, &entries))) entries.clear();
    return entries;
}

// Whether an entry of the folder at `folder` on disk is shown. The events files are asked about only when one may be
// among the entries.
class ShownEntries {
public:
    ShownEntries(const CKivDictionary& hosts, std::wstring folder) : hosts_(hosts), folder_(std::move(folder)) {}

    bool operator()(const FolderEntry& entry) {
        if (entry.name == L".." || (entry.attributes & FILE_ATTRIBUTE_HIDDEN) != 0) return false;
        if (entry.is_folder() || !EventsFiles::MayBeOne(Narrow(entry.name))) return true;
        if (!events_files_) events_files_.emplace(hosts_);
        return !events_files_->Reaches(folder_ + entry.name, /*as_folder=*/false);
    }

private:
    const CKivDictionary& hosts_;
    const std::wstring folder_;  // Ends with a backslash.
    std::optional<EventsFiles> events_files_;
};

std::string EncodeAsUtf8(std::wstring_view text) {
    return UrlEncodeBytes(Narrow(text, CP_UTF8));
}

std::string AddressOf(const HttpExchange& exchange) {
    const RequestHead& request = exchange.request;
    const std::string port =
        request.host_port == RequestHead::kDefaultPort ? "" : ":" + std::to_string(request.host_port);
    return "http://" + UrlEncodeBytes(request.host_name) + port + EncodeAsUtf8(Widen(exchange.route.NormalUrlPath()));
}

void BeginDocument(ResponseWriter& response, std::string_view content_type) {
    response.BeginOutput();
    response.AddRawHeader("Cache-control", "private");
    response.AddRawHeader("Content-Type", content_type);
}

}  // namespace

Outcome ListFolder(HttpExchange& exchange, const CKivDictionary& hosts) {
    const Route& route = exchange.route;
    const std::wstring folder = DiskPathOf(route.file_path);
    if (!IsFolderOnDisk(folder)) return std::nullopt;
    if (!route.site->enable_browse) return HttpStatus::kForbidden;

    std::vector<ListedEntry> listed;
    ShownEntries is_shown(hosts, folder);
    for (const FolderEntry& entry : FindEntries(folder + L"*.*")) {
        if (!is_shown(entry) || entry.name == L".") continue;
        listed.push_back(ToListedEntry(entry, EncodeUrlText(Narrow(entry.name))));
    }
    BeginDocument(exchange.response, "text/html");
    exchange.response.SetContentEncoding("gzip");
    exchange.response.WriteBody(
        FormatListing(*route.site, exchange.request.host_name, Narrow(route.decoded_path), std::move(listed)));
    return HttpStatus::kOk;
}

Outcome DescribeResource(HttpExchange& exchange, const CKivDictionary& hosts) {
    if (!exchange.route.site->enable_browse) return HttpStatus::kForbidden;
    std::wstring path = DiskPathOf(exchange.route.file_path);
    if (path.ends_with(L'\\')) path.pop_back();
    const bool has_depth = exchange.request.has_depth;
    const std::vector<FolderEntry> found = FindEntries(has_depth ? path + L"\\*.*" : path);
    if (found.empty()) return std::nullopt;

    ShownEntries is_shown(hosts, has_depth ? path + L'\\' : path.substr(0, path.rfind(L'\\') + 1));
    if (!has_depth && !is_shown(found.front())) return HttpStatus::kForbidden;
    std::string address = AddressOf(exchange);
    if (!address.ends_with('/') && (has_depth || found.front().is_folder())) address += '/';
    ResponseWriter& response = exchange.response;
    BeginDocument(response, "text/xml");
    response.AddRawHeader("Content-Location", address);

    std::string pending(MultistatusStart());
    for (const FolderEntry& entry : found) {
        if (has_depth && !is_shown(entry)) continue;
        const bool is_itself = !has_depth || entry.name == L".";
        pending += FormatMultistatusEntry(address, ToListedEntry(entry, is_itself ? "" : EncodeAsUtf8(entry.name)));
        if (pending.size() < kWrittenAtOnce) continue;
        response.WriteBody(pending);
        pending.clear();
    }
    pending += MultistatusEnd();
    response.WriteBody(pending);
    return HttpStatus::kMultiStatus;
}

}  // namespace tavrix
