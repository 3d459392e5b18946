#include <gtest/gtest.h>
#include <zlib.h>

#include <numeric>

#include "core/openssl.h"
#include "storage/files/current_file_source.h"
#include "system/inert_services.h"
#include "system/system.h"

namespace tavrix {
namespace {

std::vector<uint8_t> Rc4(std::span<const uint8_t> key, std::vector<uint8_t> data) {
    std::array<uint8_t, 256> box;
    std::iota(box.begin(), box.end(), 0);
    for (size_t i = 0, j = 0; i < box.size(); ++i) {
        j = (j + box[i] + key[i % key.size()]) % 256;
        std::swap(box[i], box[j]);
    }
    for (size_t n = 0, i = 0, j = 0; n < data.size(); ++n) {
        i = (i + 1) % 256;
        j = (j + box[i]) % 256;
        std::swap(box[i], box[j]);
        data[n] ^= box[(box[i] + box[j]) % 256];
    }
    return data;
}

std::vector<uint8_t> RawDeflate(const std::vector<uint8_t>& data) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<uint8_t> out(deflateBound(&stream, data.size()));
    stream.next_in = const_cast<uint8_t*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

void AppendNumber(std::vector<uint8_t>& bytes, uint32_t number) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(number >> shift));
}

// A library without members (docs/formats.md): the opening, the key block, the directory stream and the trailer.
std::vector<uint8_t> EmptyLibrary() {
    const std::string opening = "library";
    std::array<uint8_t, 16> key_block;
    std::iota(key_block.begin(), key_block.end(), 0);
    Md5 opening_digest;
    opening_digest.Update(AsBytes(opening));
    Md5 key;
    key.Update(key_block);
    key.Update(opening_digest.Final());

    std::vector<uint8_t> bytes(opening.begin(), opening.end());
    bytes.insert(bytes.end(), key_block.begin(), key_block.end());
    const auto directory_offset = static_cast<uint32_t>(bytes.size());
    // The header, and the empty name that ends the entries.
    const std::vector<uint8_t> directory = Rc4(key.Final(), RawDeflate(std::vector<uint8_t>(512 + 2)));
    bytes.insert(bytes.end(), directory.begin(), directory.end());
    AppendNumber(bytes, static_cast<uint32_t>(opening.size()));
    AppendNumber(bytes, directory_offset);
    for (const char tag : {'9', '4', '6', '5'}) bytes.push_back(tag);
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
