#include <gtest/gtest.h>

#include "core/openssl.h"
#include "storage/files/current_file_source.h"
#include "system/inert_services.h"
#include "system/system.h"

namespace tavrix {
namespace {

// A library without members, as the package writer of the end-to-end tests makes it: the opening "library", the key
// block 0 to 15, the directory stream (its header and the empty name that ends the entries, deflated and enciphered
// with the library's key), and the trailer.
std::vector<uint8_t> EmptyLibrary() {
    std::vector<uint8_t> bytes = {'l', 'i', 'b', 'r', 'a', 'r', 'y'};
    for (uint8_t key_byte = 0; key_byte < 16; ++key_byte) bytes.push_back(key_byte);
    const uint8_t directory[] = {0x83, 0x94, 0xAE, 0xE3, 0x6C, 0xAA, 0xAA, 0xB7};
    bytes.insert(bytes.end(), std::begin(directory), std::end(directory));
    // The opening's length, the directory's offset and the tag.
    const uint8_t trailer[] = {7, 0, 0, 0, 23, 0, 0, 0, '9', '4', '6', '5'};
    bytes.insert(bytes.end(), std::begin(trailer), std::end(trailer));
    return bytes;
}

class PinnedItems : public InertServices {
public:
    void PinSysInfoItem(std::wstring_view name, std::wstring_view) override { names.emplace_back(name); }

    std::vector<std::wstring> names;
};

TEST(Libraries, AreNumberedForTheWholeProcess) {
    ASSERT_TRUE(StartOpenSsl());
    const auto source = std::make_shared<CKivFileCache>(nullptr);
    const std::chrono::sys_seconds time{};
    source->Put(MemberKey(L"\\empty.lib"), std::make_shared<FileCacheEntry>(L"\\empty.lib", EmptyLibrary(), time));
    SetCurrentFileSource(source);

    // Each System object mounts one, and the second must not take the first one's item.
    PinnedItems services;
    for (int i = 0; i < 2; ++i) MakeObject<CKivSystem>(services)->LoadLibrary("\\empty.lib", Variant());
    SetCurrentFileSource(nullptr);

    ASSERT_EQ(services.names.size(), 2u);
    ASSERT_TRUE(services.names[0].starts_with(L"LIB_"));
    EXPECT_EQ(services.names[1], L"LIB_" + std::to_wstring(std::stoul(services.names[0].substr(4)) + 1));
}

}  // namespace
}  // namespace tavrix
