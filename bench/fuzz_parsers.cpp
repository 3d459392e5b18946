// The libFuzzer harness of bench/fuzz. It feeds the parser that the environment variable PARSER names, and without one
// lists the names. Beside what the sanitizers see, it checks the promises that callers rely on for their safety.
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "core/automation_date.h"
#include "core/http_date.h"
#include "core/path_builder.h"
#include "core/paths.h"
#include "core/url_coding.h"
#include "host/components/component_file.h"
#include "host/script/script_directives.h"
#include "library/icon_check.h"
#include "library/text/catalog_format.h"
#include "library/text/csv.h"
#include "library/text/html_formatter.h"
#include "library/text/placeholders.h"
#include "library/text/radix_coding.h"
#include "platform/ascii.h"
#include "server/http/byte_range.h"
#include "server/http/request_head.h"
#include "server/http/url_path.h"
#include "server/pages/browser_table.h"
#include "server/pages/form_text.h"
#include "server/pages/multipart.h"
#include "server/pages/page_parser.h"
#include "storage/files/package_format.h"
#include "system/collections/split_text.h"

namespace tavrix {
namespace {

// One input as bytes, as text and as wide text. Nothing follows any of them, so a read beyond the end is seen.
struct Input {
    // The bytes and the text view the same memory, while the wide text is a copy with one unit for
    // each byte, so positions agree in all three.
    ByteSpan bytes;
    std::string_view text;
    std::wstring_view wide;
};

// For a parser of two arguments: what stands before the first "|", and what after it.
template <typename View>
std::pair<View, View> Halves(View text) {
    // Without a bar the first half is the whole text and the second is empty. For "ab" the bar
    // counts as 2, and the smaller of 3 and 2 keeps substr from throwing; "ab|c" gives "ab" and
    // "c".
    const size_t bar = std::min(text.find('|'), text.size());
    return {text.substr(0, bar), text.substr(std::min(bar + 1, text.size()))};
}

template <typename Number>
Number LeadingNumber(ByteSpan bytes) {
    // An input that is too short for the number leaves it zero. The bytes are copied because they
    // need not be aligned for the type.
    Number number = 0;
    if (bytes.size() >= sizeof number) std::memcpy(&number, bytes.data(), sizeof number);
    return number;
}

// Gives each byte the code unit of the same value, as LLVMFuzzerTestOneInput does for the wide
// text, so that FuzzUrlCoding can compare the two.
std::wstring WidenLatin1(std::string_view text) {
    const ByteSpan bytes = AsBytes(text);
    return {bytes.begin(), bytes.end()};
}

void FuzzRequestHead(Input input) {
    // Splits a head at places that have nothing to do with its lines: 100 bytes arrive as 37, 37
    // and 26.
    constexpr size_t kPacketSize = 37;
    RequestHeadParser parser;
    for (std::string_view rest = input.text; parser.WantsMore() && !rest.empty();) {
        const std::string_view packet = rest.substr(0, kPacketSize);
        const size_t taken = parser.Add(packet);
        // The parser may leave part of a packet only when it is done. Otherwise the bytes it left
        // would be lost, since the whole packet is removed below.
        assert(taken == packet.size() || !parser.WantsMore());
        rest.remove_prefix(packet.size());
    }
    // The head is taken even when the input ended too early, so an unfinished head must hold these
    // promises too.
    const RequestHead head = parser.TakeHead();
    head.MediaType();
    assert(head.content_length >= 0);
}

void FuzzRange(Input input) {
    // The sizes cover an empty file, a single byte, the first size beyond 32 bits and the largest
    // signed 64-bit number.
    for (const uint64_t size : {0ULL, 1ULL, 1000ULL, 1ULL << 32, ~0ULL >> 1}) {
        const ByteRange range = SelectRange(input.text, size);
        // The length is compared with what remains after the offset, because the sum of offset and
        // length could wrap around and look small.
        assert(range.offset <= size && range.length <= size - range.offset);
    }
}

void FuzzHttpDate(Input input) {
    const auto time = ParseHttpDate(input.text);
    if (!time) return;
    const std::string text = FormatHttpDate(*time);
    // The year is written without padding, and only one of four digits can be read back.
    if (text.size() == std::strlen("Sun, 06 Nov 1994 08:49:37 GMT")) assert(ParseHttpDate(text) == time);
}

void FuzzAutomationDate(Input input) {
    // The first eight bytes are the number itself, so infinities, NaN and huge values turn up as
    // well as real dates.
    const auto date = LeadingNumber<double>(input.bytes);
    if (const auto time = DateToSystemTime(date)) assert(time->hour >= 0 && time->hour < 24 && time->day >= 1);
    FormatSqlDate(date);
}

void FuzzFormText(Input input) {
    SplitForm(input.text);
    for (const EncodedPair& cookie : SplitCookies(input.text)) SplitSubKeys(cookie.value);
    const auto [name, cookies] = Halves(input.text);
    // CutCookie gets a string of its own, since the input is only a view.
    std::string header(cookies);
    CutCookie(header, name);
}

void FuzzMultipart(Input input) {
    for (const FormPart& part : ParseMultipart(input.text)) {
        // The content must occur in the input as it stands, so a part that was altered or reaches
        // outside it fails. Empty content is found at once.
        assert(!part.name.empty() && input.text.find(part.content) != std::string_view::npos);
    }
}

void FuzzBrowserTable(Input input) {
    const auto [table, user_agent] = Halves(input.text);
    // One table and one user agent go through both ways of matching, the parsed table and the
    // direct one.
    BrowserTable(table).Find(user_agent);
    MatchUserAgent(table, user_agent);
}

// Chance would take too long to find the elements without which nothing is read.
void FuzzComponentFile(Input input) {
    const auto [options, members] = Halves(input.wide);
    // The property's tag is left open, so the input has to close it. The input "|/>" has no
    // options and yields a complete document with one property named "a".
    const XmlDocument document = ParseXml(L"<component>" + std::wstring(options) + L"<script language=\"x\"/><public>" +
                                          L"<property name=\"a\" " + std::wstring(members) + L"</public></component>");
    if (!document.error) ReadComponentFile(document.root());
}

void FuzzHtml(Input input) {
    // Lowering the case first lets one search find the tag in any mix of capitals.
    assert(LowerAscii(FormatHtml(input.text)).find("<script") == std::string::npos);
}

void FuzzPaths(Input input) {
    const auto [first, second] = Halves(input.text);
    if (const auto path = NormalizePath(first, second)) {
        // The added backslash lets a path that ends in ".." match the search too, which otherwise
        // needs a separator on both sides.
        assert(path->size() <= kMaxPathLength && (*path + '\\').find("\\..\\") == std::string::npos);
    }
}

void FuzzPathBuilder(Input input) {
    const auto [full, relative] = Halves(input.wide);
    PathBuilder path = PathBuilder::FromFullPath(full);
    path.Append(relative).TrimTrailingSeparator().LastSegment();
    // The second append starts from a path that was shortened and given a separator, a state that
    // the first one does not begin with.
    path.RemoveLastSegment().EnsureTrailingSeparator().Append(relative);
}

void FuzzUrlPath(Input input) {
    WithoutOrigin(input.text);
    if (const auto path = ConfineUrlPath(input.wide)) {
        assert(path->starts_with(L'\\') && path->find_first_of(L":/*?") == std::wstring::npos);
        // No segment may begin with a dot, which rules out ".." as well. Windows drops dots and
        // spaces from the end of a name, so such a path would open a file of another name.
        assert(path->find(L"\\.") == std::wstring::npos && !path->ends_with(L'.') && !path->ends_with(L' '));
    }
}

void FuzzUrlCoding(Input input) {
    UrlDecodeBytes(input.text, WidenLatin1);
    UrlEncodeBytes(input.text, [](char byte) { return (byte & 0x80) != 0; });
    // Both sides widen byte by byte, so the comparison holds for any bytes, not just for valid
    // UTF-8: the byte E9 is U+00E9 in each.
    assert(UrlDecodeBytes(UrlEncodeBytes(input.text), WidenLatin1) == input.wide);
}

void FuzzPackage(Input input) {
    ParsePackageDirectory(input.bytes);
    // Taking the last bytes as a span of fixed size requires that there are as many.
    if (input.bytes.size() < kPackageTrailerSize) return;
    if (const auto trailer = ParsePackageTrailer(input.bytes.last<kPackageTrailerSize>(), input.bytes.size())) {
        assert(trailer->key_block_offset <= trailer->directory_offset &&
               trailer->directory_offset < input.bytes.size());
    }
}

void FuzzCsv(Input input) {
    // The fields are compared rather than the lines, since one list of fields can be written in
    // more than one way. A second parse that fails breaks the promise too.
    if (const auto fields = ParseCsvLine(input.wide)) assert(ParseCsvLine(FormatCsvLine(*fields)) == fields);
}

void FuzzRadixCoding(Input input) {
    DecodeBase32(input.wide);
    DecodeBase64(input.wide);
    DecodeHex(input.wide);
    // The first byte serves again as the line length, from -128 to 127, so zero and negative
    // lengths are tried. Empty input gives zero.
    const int line_length = LeadingNumber<int8_t>(input.bytes);
    assert(std::ranges::equal(DecodeBase32(EncodeBase32(input.bytes, line_length)), input.bytes));
    assert(std::ranges::equal(DecodeBase64(EncodeBase64(input.bytes, line_length)), input.bytes));
    assert(std::ranges::equal(DecodeHex(EncodeHex(input.bytes, line_length)), input.bytes));
}

void FuzzCatalog(Input input) {
    const CatalogLine line = ParseCatalogLine(input.wide);
    // Only a line that was read as a message has a name and a text to write back.
    if (const auto* message = std::get_if<CatalogMessage>(&line)) FormatCatalogMessage(message->name, message->text);
}

void FuzzSplitText(Input input) {
    // Without a bar the whole input is the separator and the text is empty; with a bar in front
    // the separator is empty.
    const auto [separator, text] = Halves(input.wide);
    SplitItems(text, separator);
    SplitCommandLine(input.wide);
}

using Fuzzer = void (*)(Input);

// Each is named after its source file, which is where bench/fuzz looks for words.
const std::map<std::string_view, Fuzzer> kFuzzers = {
    {"automation_date", FuzzAutomationDate},
    {"browser_table", FuzzBrowserTable},
    {"byte_range", FuzzRange},
    {"catalog_format", FuzzCatalog},
    {"component_file", FuzzComponentFile},
    {"csv", FuzzCsv},
    {"form_text", FuzzFormText},
    {"html_formatter", FuzzHtml},
    {"http_date", FuzzHttpDate},
    {"icon_check", [](Input input) { IsDamagedIcon(input.bytes); }},
    {"multipart", FuzzMultipart},
    {"package_format", FuzzPackage},
    {"page_parser", [](Input input) { ParsePage(input.text); }},
    {"path_builder", FuzzPathBuilder},
    {"paths", FuzzPaths},
    {"placeholders",
     [](Input input) {
         // The second value looks like a placeholder itself, which tries inserted text that could
         // be taken for one.
         FormatPlaceholders(input.wide, {L"first", L"%2"});
     }},
    {"radix_coding", FuzzRadixCoding},
    {"request_head", FuzzRequestHead},
    {"script_directives", [](Input input) { SplitDirectives(input.wide); }},
    {"split_text", FuzzSplitText},
    {"url_coding", FuzzUrlCoding},
    {"url_path", FuzzUrlPath},
    {"xml_parser", [](Input input) { ParseXml(input.wide); }},
};

// Set once by LLVMFuzzerInitialize, which libFuzzer calls before the first input.
Fuzzer chosen_fuzzer;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* name = std::getenv("PARSER");
    if (!name) {
        // Printing data() as a C string works because every key is a literal and so ends in a
        // null.
        for (const auto& entry : kFuzzers) std::puts(entry.first.data());
        std::exit(EXIT_SUCCESS);
    }
    // An unknown name throws here and ends the run before any input is tried.
    chosen_fuzzer = kFuzzers.at(name);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ByteSpan bytes(data, size);
    // The wide text gets a block of its own, of just its length, so that the address sanitizer
    // sees a read beyond it.
    const std::vector<wchar_t> wide(bytes.begin(), bytes.end());
    chosen_fuzzer({bytes, AsText(bytes), {wide.data(), wide.size()}});
    return 0;
}

}  // namespace tavrix
