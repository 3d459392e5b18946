#include "server/http/folder_views.h"

#include "platform/bounded_count.h"
#include "platform/processor_gate.h"
#include "server/http/events_files.h"
#include "server/http/folder_documents.h"
#include "server/http/url_text.h"
#include "storage/files/file_time.h"
#include "storage/files/folder_entry.h"
#include "storage/files/safe_file.h"

namespace tavrix {
namespace {

// An answer that the server makes stays in memory up to kInMemory, and beyond it goes on in a temporary file, in pieces
// of kWrittenAtOnce, so that describing a folder of any size takes little memory. Where no file can be made, it stays
// in memory.
class AnswerBody {
public:
    static constexpr size_t kInMemory = 256 * 1024;
    static constexpr size_t kWrittenAtOnce = 64 * 1024;

    void Write(std::string_view text) {
        text_ += text;
        if (!file_ && text_.size() > kInMemory) file_ = CKivSafeFile::CreateTemporary();
        if (file_ && text_.size() >= kWrittenAtOnce) Flush();
    }

    void SendWith(ResponseWriter& response) {
        if (!file_) {
            response.BeginOutput();
            response.WriteBody(text_);
            return;
        }
        Flush();
        file_->Seek(0);
        response.SetFileBody(std::move(file_), 0, on_disk_);
    }

private:
    void Flush() {
        file_->Write(AsBytes(text_));
        on_disk_ += text_.size();
        text_ = {};
    }

    std::string text_;
    std::unique_ptr<CKivSafeFile> file_;
    uint64_t on_disk_ = 0;
};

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

// Describing a large folder keeps a worker and much of a processor for a while, and workers are added to the pool only
// so fast: many descriptions asked at once would keep every other request waiting for one. So a description needs one
// of as many places in the process as there are processors, and one of the places of its server's workers that may be
// kept a while; without them it is refused at once, for the client to try again.
class DescriptionPlace : NonCopyable {
public:
    explicit DescriptionPlace(BodyWaits* server_places)
        : in_process_(TakeProcessPlace()), in_server_(in_process_ ? server_places : nullptr) {}
    ~DescriptionPlace() {
        if (in_process_) --being_made;
    }

    bool is_held() const { return in_process_ && in_server_.is_held(); }

private:
    static bool TakeProcessPlace() {
        return AddWithin(being_made, size_t{1}, std::max<size_t>(2 * ProcessorGate::ForProcess().width(), 2));
    }

    static inline std::atomic<size_t> being_made = 0;
    const bool in_process_;
    const BodyWaits::Place in_server_;
};

// What an entry of a listing takes in memory until the page is written: its place among the others, which may be
// twice its size, its texts, and its line in the page and again in the output.
size_t ListedMemory(const ListedEntry& entry) {
    constexpr size_t kLineMemory = 64;
    return 2 * sizeof(ListedEntry) + 3 * (entry.name.size() + entry.link.size()) + kLineMemory;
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

void AddDocumentHeaders(ResponseWriter& response, std::string_view content_type) {
    response.AddRawHeader("Cache-control", "private");
    response.AddRawHeader("Content-Type", content_type);
}

}  // namespace

Outcome ListFolder(HttpExchange& exchange, const CKivDictionary& hosts) {
    const Route& route = exchange.route;
    const std::wstring folder = DiskPathOf(route.file_path);
    if (!IsFolderOnDisk(folder)) return std::nullopt;
    if (!route.site->enable_browse) return HttpStatus::kForbidden;
    const DescriptionPlace place(exchange.worker.body_waits);
    if (!place.is_held()) return AnswerBusy(exchange.response);

    // A folder of many entries takes memory for each, which is counted as the request's body would be, so that
    // listings of large folders at once can't make the process run short of it.
    std::vector<ListedEntry> listed;
    ShownEntries is_shown(hosts, folder);
    bool is_held = true;
    VisitFolderEntries(folder + L"*.*", [&](const FolderEntry& entry) {
        if (!is_held || !is_shown(entry) || entry.name == L".") return;
        ListedEntry shown = ToListedEntry(entry, EncodeUrlText(Narrow(entry.name)));
        is_held = exchange.body.HoldForAnswer(ListedMemory(shown));
        if (is_held) listed.push_back(std::move(shown));
    });
    if (!is_held) return HttpStatus::kServiceUnavailable;
    exchange.response.BeginOutput();
    AddDocumentHeaders(exchange.response, "text/html");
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
    // One entry is soon described.
    std::optional<DescriptionPlace> place;
    if (has_depth && !place.emplace(exchange.worker.body_waits).is_held()) return AnswerBusy(exchange.response);
    ShownEntries is_shown(hosts, has_depth ? path + L'\\' : path.substr(0, path.rfind(L'\\') + 1));
    std::optional<std::string> address;  // Known from the first entry.
    bool is_hidden = false;
    AnswerBody answer;
    answer.Write(MultistatusStart());
    const HRESULT found = VisitFolderEntries(has_depth ? path + L"\\*.*" : path, [&](const FolderEntry& entry) {
        if (!address) {
            address = AddressOf(exchange);
            if (!address->ends_with('/') && (has_depth || entry.is_folder())) *address += '/';
        }
        if (!is_shown(entry)) {
            is_hidden = is_hidden || !has_depth;
            return;
        }
        const bool is_itself = !has_depth || entry.name == L".";
        answer.Write(FormatMultistatusEntry(*address, ToListedEntry(entry, is_itself ? "" : EncodeAsUtf8(entry.name))));
    });
    if (FAILED(found)) return std::nullopt;
    if (is_hidden) return HttpStatus::kForbidden;
    answer.Write(MultistatusEnd());
    answer.SendWith(exchange.response);
    AddDocumentHeaders(exchange.response, "text/xml");
    exchange.response.AddRawHeader("Content-Location", *address);
    return HttpStatus::kMultiStatus;
}

}  // namespace tavrix
