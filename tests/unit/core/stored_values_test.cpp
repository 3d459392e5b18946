#include <gmock/gmock.h>

#include "core/byte_view.h"
#include "core/stream_io.h"
#include "core/temp_stream.h"
#include "core/variant_record.h"
#include "platform/safe_array.h"

namespace tavrix {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes ContentOf(IStream* stream) {
    Variant array;
    EXPECT_EQ(StreamToByteArray(stream, &array), S_OK);
    const auto bytes = ElementsOf<uint8_t>(*array.parray);
    return {bytes.begin(), bytes.end()};
}

Bytes Stored(const VARIANT& value) {
    const auto stream = MakeObject<CKivTempStream>();
    EXPECT_EQ(WriteVariantRecord(value, stream.get()), S_OK);
    return ContentOf(stream.get());
}

Variant Loaded(const Bytes& bytes) {
    const auto stream = MakeObject<CKivTempStream>();
    WriteExact(stream.get(), bytes);
    RewindStream(stream.get());
    Variant value;
    EXPECT_EQ(ReadVariantRecord(&value, stream.get()), S_OK);
    return value;
}

TEST(VariantRecord, TypesThatScriptsCannotMake) {
    Variant decimal;
    decimal.ConvertFrom(Variant(-1.5), VT_DECIMAL);
    const SAFEARRAYBOUND bounds[] = {{2, 1}, {1, -1}};
    const std::pair<Variant, Bytes> cases[] = {
        {Variant(L""), {8, 0, 2, 0, 0, 0, 0, 0}},
        {Variant::Missing(), {10, 0, 4, 0}},
        {decimal, {14, 0, 1, 0x80, 0, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0}},
        {MakeArray(VT_I2, bounds), {2, 0x20, 2, 0, 1, 0, 0, 0, 255, 255, 255, 255, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& [value, bytes] : cases) {
        EXPECT_EQ(Stored(value), bytes);
        EXPECT_EQ(Stored(Loaded(bytes)), bytes);
    }
}

TEST(VariantRecord, NullStringStaysNull) {
    const Bytes bytes = {8, 0, 0, 0, 0, 0};
    EXPECT_EQ(Stored(Variant(Bstr())), bytes);
    EXPECT_EQ(Loaded(bytes).bstrVal, nullptr);
}

TEST(VariantRecord, LoadedStringIsAlwaysTerminated) {
    EXPECT_STREQ(Loaded({8, 0, 4, 0, 0, 0, 'a', 0, 'b', 0}).bstrVal, L"a");
}

TEST(ByteView, SeesStringsAndNumericArrays) {
    const std::pair<Variant, size_t> viewed[] = {{Variant(L"abc"), 6}, {MakeArray(VT_I4, 5), 20}, {Variant(), 0}};
    for (const auto& [value, size] : viewed) {
        ByteView view;
        EXPECT_EQ(view.Attach(value), S_OK);
        EXPECT_EQ(view.size(), size);
    }
    for (const Variant& value : {Variant(Date{1}), MakeArray(VT_VARIANT, 1), MakeArray(VT_DECIMAL, 1)}) {
        EXPECT_EQ(ByteView().Attach(value), TYPE_E_TYPEMISMATCH);
    }
}

TEST(StreamToByteArray, ShortReadIsAFailure) {
    struct Liar : CKivTempStream {
        STDMETHODIMP Stat(STATSTG* status, DWORD) override {
            status->cbSize.QuadPart = 10;
            return S_OK;
        }
    };
    Variant array;
    EXPECT_EQ(StreamToByteArray(MakeObject<Liar>().get(), &array), kEndOfFile);
}

TEST(TempStream, BehavesAlikeWhereverItsBytesAre) {
    for (const uint32_t limit : {0, 1, 4096, 5000, 20000}) {
        const auto stream = MakeObject<CKivTempStream>(limit);
        Bytes expected;
        const auto write = [&](size_t position, size_t count, uint8_t byte) {
            SeekStream(stream.get(), position, STREAM_SEEK_SET);
            ASSERT_EQ(WriteExact(stream.get(), Bytes(count, byte)), S_OK);
            expected.resize(std::max(expected.size(), position + count));
            std::fill_n(expected.begin() + position, count, byte);
        };
        const auto resize = [&](size_t size) {
            ASSERT_EQ(stream->SetSize({.QuadPart = size}), S_OK);
            expected.resize(size);
        };
        resize(6000);
        write(4000, 6000, 1);
        resize(4500);
        write(12000, 10, 2);
        EXPECT_EQ(ContentOf(stream.get()), expected) << "limit " << limit;
        EXPECT_EQ(SeekStream(stream.get(), -1, STREAM_SEEK_SET), DISP_E_OVERFLOW);
    }
}

}  // namespace
}  // namespace tavrix
