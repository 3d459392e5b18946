/*
 * Builds the HTML listing and the PROPFIND XML as strings, with no state kept between calls.
 * FormatListing takes all entries at once because it sorts them, and returns a whole page. The XML
 * comes from three functions whose results must be joined in order: the start declares the
 * prefixes that the entries use, and the end closes the root element. Both forms insert links as
 * they are, so callers pass them already encoded.
 */
#include "server/http/folder_documents.h"

#include <algorithm>
#include <cstdio>

#include "core/markup_escaping.h"
#include "platform/ascii.h"

namespace tavrix {
namespace {

// Nine spaces and the five visible characters of the folder mark fill the same 14 columns.
constexpr size_t kSizeColumnWidth = 14;

// "2004-05-06T07:08:09.010Z".
std::string FormatIsoTime(ListedEntry::Time time) {
    using namespace std::chrono;
    // Rounding down, not towards zero, keeps the clock part from going negative before 1970: one
    // millisecond before the epoch gives 1969-12-31T23:59:59.999Z.
    const sys_days midnight = floor<days>(time);
    const year_month_day date(midnight);
    const hh_mm_ss clock(time - midnight);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int{date.year()}, unsigned{date.month()},
                  unsigned{date.day()}, static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()),
                  static_cast<int>(clock.subseconds().count()));
    return text;
}

std::string FormatListingLine(const ListedEntry& entry) {
    std::string time = FormatIsoTime(entry.written);
    // Cuts the fraction and the Z, which leaves "2004-05-06 07:08:09" once the T is replaced.
    time.erase(time.find('.'));
    std::ranges::replace(time, 'T', ' ');
    std::string size = "         &lt;dir&gt;";
    if (!entry.is_folder) {
        size = std::to_string(entry.size);
        // The minimum stops the subtraction from wrapping: 1234 gets ten spaces, a size of 15
        // digits none.
        size.insert(0, kSizeColumnWidth - std::min(size.size(), kSizeColumnWidth), ' ');
    }
    return "        " + time + size + " <a href=\"" + entry.link + "\">" + EscapeHtml(entry.name) + "</a>\r\n";
}

// The value is not escaped here; the callers pass only numbers and times.
std::string FormatProperty(const std::string& name, const std::string& type, const std::string& value) {
    return "<a:" + name + " b:dt=\"" + type + "\">" + value + "</a:" + name + ">";
}

}  // namespace

std::string FormatListing(const SiteSettings& site, std::string_view host_name, std::string_view url_path,
                          std::vector<ListedEntry> entries) {
    for (ListedEntry& entry : entries) {
        if (entry.is_folder) entry.link += '/';
    }
    std::ranges::sort(entries, [](const ListedEntry& a, const ListedEntry& b) {
        return a.is_folder != b.is_folder ? a.is_folder : CompareNoCase(a.link, b.link) < 0;
    });

    const std::string host = EscapeHtml(host_name);
    const std::string path = EscapeHtml(url_path);
    std::string page = "<head>\r\n<title>" + host + " - " + path + "</title>\r\n</head>\r\n<body>\r\n";
    if (site.auto_webdav) {
        page += "<a folder=\"http://" + host + path +
                "\" id=o style=\"behavior:url(#default#AnchorClick)\"></a><script>o.click()</script>";
    }
    // The site's own header and footer go in unescaped, so they may hold markup.
    page += site.browse_header + "<H1>" + host + " - " + path + "</H1><hr>\r\n<pre>";
    if (url_path != "/") page += "<a href=\"../\">[To Parent Directory]</a>\r\n";
    for (const ListedEntry& entry : entries) page += FormatListingLine(entry);
    page += "</pre><hr>" + site.browse_footer + "</body>";
    return page;
}

std::string_view MultistatusStart() {
    return "<?xml version=\"1.0\"?><a:multistatus xmlns:b=\"urn:uuid:c2f41010-65b3-11d1-a29f-00aa00c14882/\" "
           "xmlns:c=\"xml:\" xmlns:a=\"DAV:\">";
}

// An empty link leaves base_address alone as the address. Otherwise the base must already end with
// a slash, since none is put between the two.
std::string FormatMultistatusEntry(std::string_view base_address, const ListedEntry& entry) {
    std::string answer = "<a:response><a:href>" + EscapeXml(base_address) + entry.link;
    answer += "</a:href><a:propstat><a:status>HTTP/1.1 200 OK</a:status><a:prop>";
    answer += FormatProperty("getlastmodified", "dateTime.tz", FormatIsoTime(entry.written));
    answer += FormatProperty("creationdate", "dateTime.tz", FormatIsoTime(entry.created));
    answer += FormatProperty("lastaccessed", "dateTime.tz", FormatIsoTime(entry.accessed));
    answer += entry.is_folder ? FormatProperty("iscollection", "boolean", "1")
                              : FormatProperty("getcontentlength", "int", std::to_string(entry.size));
    answer += "</a:prop></a:propstat></a:response>";
    return answer;
}

std::string_view MultistatusEnd() {
    return "</a:multistatus>";
}

}  // namespace tavrix
