#include "storage/streams/base_stream.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/byte_view.h"
#include "core/stream_io.h"
#include "core/temp_stream.h"
#include "core/variant_record.h"
#include "platform/safe_array.h"
#include "storage/files/file_source.h"
#include "storage/files/file_time.h"
#include "storage/streams/stream_from_variant.h"

namespace tavrix {
namespace {

constexpr LONG kAll = -1;
constexpr short kAllPersistFlags = kPersistAll;
constexpr double kNoSize = std::numeric_limits<double>::quiet_NaN();
constexpr int kBlankLinesPerWrite = 128;
// Of a byte array, and of a string.
constexpr size_t kMostBytes = UINT32_MAX;
constexpr size_t kMostCharacters = INT_MAX;
constexpr LONG kMostUnsizedRead = 1 << 20;

// The whole part of a size or position; nothing for a negative one, or for what is no number or too large for a stream.
std::optional<int64_t> ByteCount(double value) {
    return value >= 0 && value < 0x1p63 ? std::optional(static_cast<int64_t>(value)) : std::nullopt;
}

uint64_t CopyLimit(double size) {
    const std::optional<int64_t> count = ByteCount(size);
    return count ? *count : kUntilEnd;
}

}  // namespace

const InterfaceRow kBaseStreamMembers[] = {
    Get<&IBaseStream::get_CodePage>(L"CodePage", 1),
    Put<&IBaseStream::put_CodePage>(L"CodePage", 1),
    Get<&IBaseStream::get_EOS>(L"EOS", 2),
    Get<&IBaseStream::get_Handle>(L"Handle", 3),
    Get<&IBaseStream::get_lastModify>(L"lastModify", 4),
    Get<&IBaseStream::get_Position>(L"Position", 5),
    Put<&IBaseStream::put_Position>(L"Position", 5),
    Get<&IBaseStream::get_Size>(L"Size", 6),
    Put<&IBaseStream::put_Size>(L"Size", 6),
    Get<&IBaseStream::get_Type>(L"Type", 7),
    Method<&IBaseStream::Open>(L"Open", 8, Default(CKivBaseStream::kDefaultMemoryLimit)),
    Method<&IBaseStream::Read>(L"Read", 9, Default(kAll)),
    Method<&IBaseStream::Write>(L"Write", 10),
    Method<&IBaseStream::ReadLine>(L"ReadLine", 11),
    Method<&IBaseStream::WriteLine>(L"WriteLine", 12, Default(L"")),
    Method<&IBaseStream::WriteBlankLines>(L"WriteBlankLines", 13, Default<short>(1)),
    Method<&IBaseStream::ReadRawLine>(L"ReadRawLine", 14),
    Method<&IBaseStream::ReadText>(L"ReadText", 15, Default(kAll)),
    Method<&IBaseStream::WriteText>(L"WriteText", 16),
    Method<&IBaseStream::ReadVariant>(L"ReadVariant", 17, Default(kAllPersistFlags)),
    Method<&IBaseStream::WriteVariant>(L"WriteVariant", 18, Default(kAllPersistFlags)),
    Method<&IBaseStream::Close>(L"Close", 19),
    Method<&IBaseStream::Attach>(L"Attach", 20),
    Method<&IBaseStream::CopyTo>(L"CopyTo", 21, Default(kNoSize)),
    Method<&IBaseStream::CopyFrom>(L"CopyFrom", 22, Default(kNoSize)),
    Method<&IBaseStream::setEOS>(L"setEOS", 23),
};

CKivTypeInfo IBaseStream::type_info(kIid, L"IBaseStream", kBaseStreamMembers);

HRESULT CKivBaseStream::get_CodePage(LONG* code_page) {
    *code_page = static_cast<LONG>(code_page_);
    return S_OK;
}

HRESULT CKivBaseStream::put_CodePage(LONG code_page) {
    if (!IsKnownCodePage(code_page)) return E_INVALIDARG;
    code_page_ = code_page;
    return S_OK;
}

HRESULT CKivBaseStream::get_EOS(VariantBool* at_end) {
    bool ended;
    RETURN_IF_FAILED(IsAtEnd(&ended));
    *at_end = ToVariantBool(ended);
    return S_OK;
}

HRESULT CKivBaseStream::get_Handle(LONG* handle) {
    *handle = HandleToLong(device().handle);
    return S_OK;
}

HRESULT CKivBaseStream::get_lastModify(Date* time) {
    STATSTG status{};
    RETURN_IF_FAILED(Stat(&status, STATFLAG_NONAME));
    *time = FileTimeToDate(status.mtime);
    return S_OK;
}

HRESULT CKivBaseStream::get_Position(double* position) {
    uint64_t reached = 0;
    RETURN_IF_FAILED(SeekStream(this, 0, STREAM_SEEK_CUR, &reached));
    *position = static_cast<double>(reached);
    return S_OK;
}

HRESULT CKivBaseStream::put_Position(double position) {
    const std::optional<int64_t> distance = ByteCount(std::abs(position));
    if (!distance) return DISP_E_OVERFLOW;
    return position < 0 ? SeekStream(this, -*distance, STREAM_SEEK_END) : SeekStream(this, *distance, STREAM_SEEK_SET);
}

HRESULT CKivBaseStream::get_Size(double* size) {
    STATSTG status{};
    RETURN_IF_FAILED(Stat(&status, STATFLAG_NONAME));
    *size = static_cast<double>(status.cbSize.QuadPart);
    return S_OK;
}

HRESULT CKivBaseStream::put_Size(double size) {
    const std::optional<int64_t> count = ByteCount(size);
    return count ? SetSize({.QuadPart = static_cast<uint64_t>(*count)}) : DISP_E_OVERFLOW;
}

HRESULT CKivBaseStream::get_Type(short* type) {
    *type = static_cast<short>(device().type);
    return S_OK;
}

HRESULT CKivBaseStream::Open(LONG memory_limit) {
    RETURN_IF_FAILED(Close());
    return SetDevice({MakeObject<CKivTempStream>(memory_limit), StreamType::kMemory});
}

HRESULT CKivBaseStream::Read(LONG count, VARIANT* bytes) {
    if (count == 0) return S_OK;
    if (count < 0) count = BytesLeft().value_or(kAll);
    if (count <= 0) {
        std::string rest;
        RETURN_IF_FAILED(ReadToEnd(&rest, kMostBytes));
        return MakeByteArray(AsBytes(rest)).MoveTo(bytes);
    }
    // A huge count must not cost its memory up front: the buffer is no larger than what the stream still holds, or
    // than one device read gives when the size is unknown.
    const std::optional<LONG> left = BytesLeft();
    count = left ? std::clamp<LONG>(*left, 1, count) : std::min(count, kMostUnsizedRead);
    ByteView result;
    RETURN_IF_FAILED(result.Allocate(count));
    ULONG read = 0;
    RETURN_IF_FAILED(Read(result.buffer().data(), count, &read));
    return read > 0 ? result.Detach(bytes, read) : kEndOfFile;
}

HRESULT CKivBaseStream::Write(VARIANT data) {
    ByteView bytes;
    RETURN_IF_FAILED(bytes.Attach(data));
    return WriteExact(this, bytes.span());
}

HRESULT CKivBaseStream::ReadLine(BSTR* line) {
    const ScopedCodePage code_page(code_page_);
    std::string bytes;
    RETURN_IF_FAILED(ReadLineText(&bytes));
    return ReturnString(Widen(bytes), line);
}

HRESULT CKivBaseStream::WriteLine(BSTR text) {
    const ScopedCodePage code_page(code_page_);
    return WriteTextLine(ViewOf(text));
}

HRESULT CKivBaseStream::WriteBlankLines(short count) {
    if (count < 0) return E_INVALIDARG;
    for (int left = count; left > 0; left -= kBlankLinesPerWrite) {
        std::string lines;
        for (int i = 0; i < std::min(left, kBlankLinesPerWrite); ++i) lines += "\r\n";
        RETURN_IF_FAILED(WriteRawText(lines));
    }
    return S_OK;
}

HRESULT CKivBaseStream::ReadRawLine(VARIANT* bytes) {
    std::string line;
    RETURN_IF_FAILED(ReadLineText(&line));
    return MakeByteArray(AsBytes(line)).MoveTo(bytes);
}

HRESULT CKivBaseStream::ReadText(LONG count, BSTR* text) {
    // No character is shorter than a byte.
    if (count < 0) count = BytesLeft().value_or(kAll);
    const ScopedCodePage code_page(code_page_);
    std::string bytes;
    RETURN_IF_FAILED(count < 0 ? ReadToEnd(&bytes, kMostCharacters) : ReadCharacters(count, &bytes));
    return ReturnString(Widen(bytes), text);
}

HRESULT CKivBaseStream::WriteText(BSTR text) {
    const ScopedCodePage code_page(code_page_);
    return WriteRawText(Narrow(ViewOf(text)));
}

HRESULT CKivBaseStream::ReadVariant(short flags, VARIANT* value) {
    SetPersistFlags(flags);
    Variant record;
    RETURN_IF_FAILED(ReadRequiredRecord(&record, this));
    return record.MoveTo(value);
}

HRESULT CKivBaseStream::WriteVariant(VARIANT value, short flags) {
    SetPersistFlags(flags);
    return WriteVariantRecord(value, this);
}

HRESULT CKivBaseStream::Close() {
    RETURN_IF_FAILED(SetDevice({}));
    code_page_ = 0;
    return S_OK;
}

HRESULT CKivBaseStream::Attach(IUnknown* object) {
    const ComPtr<IStream> inner = TryQuery<IStream>(object);
    if (IsBehind(inner.get())) return E_INVALIDARG;
    RETURN_IF_FAILED(Close());
    if (!inner) return DISP_E_TYPEMISMATCH;
    STATSTG status{};
    const bool has_type = SUCCEEDED(inner->Stat(&status, STATFLAG_NONAME));
    return SetDevice({inner, has_type ? static_cast<StreamType>(status.type) : StreamType::kOther});
}

HRESULT CKivBaseStream::CopyTo(VARIANT target, double size) {
    ComPtr<IStream> stream;
    RETURN_IF_FAILED(StreamFromVariant(target, &stream, StreamUse::kWrite));
    return CopyStream(stream.get(), this, CopyLimit(size));
}

HRESULT CKivBaseStream::CopyFrom(VARIANT source, double size) {
    ComPtr<IStream> stream;
    RETURN_IF_FAILED(StreamFromVariant(source, &stream, StreamUse::kRead));
    return CopyStream(this, stream.get(), CopyLimit(size));
}

HRESULT CKivBaseStream::setEOS() {
    ULARGE_INTEGER position{};
    RETURN_IF_FAILED(Seek({}, STREAM_SEEK_CUR, &position));
    return SetSize(position);
}

HRESULT CKivBaseStream::GetClassID(CLSID* id) {
    if (!id) return E_POINTER;
    *id = kClassId;
    return S_OK;
}

HRESULT CKivBaseStream::InitNew() {
    return CatchStatus([&] { return Open(kDefaultMemoryLimit); });
}

HRESULT CKivBaseStream::Load(IStream* source) {
    if (device().type != StreamType::kMemory) return E_NOTIMPL;
    double size;
    double position;
    RETURN_IF_FAILED(ReadRaw(source, &size));
    RETURN_IF_FAILED(ReadRaw(source, &position));
    if (!(size >= 0)) return kDamagedData;
    uint64_t copied = 0;
    RETURN_IF_FAILED(CopyStream(this, source, CopyLimit(size), &copied));
    return copied < CopyLimit(size) ? kEndOfFile : put_Position(position);
}

HRESULT CKivBaseStream::Save(IStream* target, BOOL) {
    if (device().type != StreamType::kMemory) return E_NOTIMPL;
    double size;
    double position;
    RETURN_IF_FAILED(get_Size(&size));
    RETURN_IF_FAILED(get_Position(&position));
    RETURN_IF_FAILED(WriteRaw(target, size));
    RETURN_IF_FAILED(WriteRaw(target, position));
    RETURN_IF_FAILED(RewindStream(this));
    const HRESULT status = CopyStream(target, this, CopyLimit(size));
    RETURN_IF_FAILED(put_Position(position));
    return status;
}

void* CKivBaseStream::FindInterface(REFIID iid) {
    return Persistent::FindInterface(iid == kClassId ? class_id() : iid);
}

std::optional<LONG> CKivBaseStream::BytesLeft() {
    double size;
    double position;
    if (FAILED(get_Size(&size)) || FAILED(get_Position(&position)) || position > size) return std::nullopt;
    if (size - position > LONG_MAX) throw StatusError(DISP_E_OVERFLOW);
    return static_cast<LONG>(size - position);
}

// A ring of streams that are attached to each other would pass every call round until the stack ran out.
bool CKivBaseStream::IsBehind(IStream* outer) {
    ComPtr<CKivBaseStream> link = ObjectCast<CKivBaseStream>(outer);
    while (link && link.get() != this) link = ObjectCast<CKivBaseStream>(link->device().stream.get());
    return static_cast<bool>(link);
}

}  // namespace tavrix
