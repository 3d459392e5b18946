// Cuts query strings, URL-encoded forms and Cookie headers into names and values. The pieces are views of the input
// and still URL-encoded, because decoding them needs a code page. Free of Windows headers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrix {

struct EncodedPair {
    bool operator==(const EncodedPair&) const = default;

    std::string_view name;  // Never empty.
    std::string_view value;
};

// "a=1&b": a pair without '=' has an empty value.
std::vector<EncodedPair> SplitForm(std::string_view text);

// "a=1; b=2": an entry without '=' is no cookie.
std::vector<EncodedPair> SplitCookies(std::string_view header);

// The sub-keys in a cookie's value, "x=1&y=2". A name runs to the next '=', over any '&' on the way.
std::vector<EncodedPair> SplitSubKeys(std::string_view value);

// Removes the first cookie of exactly that name from the header and answers its value as it stands; empty when there
// is none.
std::string CutCookie(std::string& header, std::string_view name);

}  // namespace tavrix
