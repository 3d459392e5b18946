/*
 * Compares a complete folder listing with the exact HTML expected, so that order, column widths
 * and escaping are all fixed by one test.
 */
#include "server/http/folder_documents.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

// Listed as 1994-11-06 08:49:37; the remaining 12 milliseconds are not shown.
constexpr ListedEntry::Time kTime{std::chrono::milliseconds(784'111'777'012)};

TEST(FolderDocuments, ListsFoldersFirstAndEscapes) {
    SiteSettings site;
    site.browse_header = "<i>";
    site.browse_footer = "</i>";
    // Given out of order on purpose: the folder z must come first, then the files by name. The
    // shown name is escaped, while the link uses the second field as it stands.
    const std::vector<ListedEntry> entries = {
        {"B&", "B%26", false, 5'000'000'000, kTime}, {"a", "a", false, 0, kTime}, {"z", "z", true, 0, kTime}};
    EXPECT_EQ(FormatListing(site, "<h>", "/\"/", entries),
              "<head>\r\n<title>&lt;h&gt; - /&quot;/</title>\r\n</head>\r\n<body>\r\n"
              "<i><H1>&lt;h&gt; - /&quot;/</H1><hr>\r\n<pre><a href=\"../\">[To Parent Directory]</a>\r\n"
              "        1994-11-06 08:49:37         &lt;dir&gt; <a href=\"z/\">z</a>\r\n"
              "        1994-11-06 08:49:37             0 <a href=\"a\">a</a>\r\n"
              "        1994-11-06 08:49:37    5000000000 <a href=\"B%26\">B&amp;</a>\r\n"
              "</pre><hr></i></body>");
}

}  // namespace
}  // namespace tavrix
