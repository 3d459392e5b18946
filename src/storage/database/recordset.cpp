/*
 * Serves two kinds of record set through one class: the rows of a query with a cursor over them,
 * and, when a database is attached, a single new row to be inserted into a table. Nearly every
 * script method passes through When, which takes the lock and refuses calls that don't suit the
 * kind. The columns are fixed once there are any, as loading is allowed only into a record set
 * without them. FindValue and GoTo hold the rules for finding a value and moving the cursor.
 */
#include "storage/database/recordset.h"

#include <algorithm>

#include "platform/ascii.h"
#include "storage/streams/stream_from_variant.h"

namespace tavrix {
namespace {

std::wstring QuoteName(std::wstring_view name) {
    std::wstring quoted = L"\"";
    // A quote inside the name is doubled, so a"b becomes "a""b".
    for (const wchar_t c : name) quoted.append(c == L'"' ? 2 : 1, c);
    return quoted + L'"';
}

}  // namespace

const InterfaceRow kRecordsetMembers[] = {
    Get<&IRecordset::get_Value>(L"Value", DISPID_VALUE, Optional()),
    Put<&IRecordset::put_Value>(L"Value", DISPID_VALUE),
    Method<&IRecordset::Move>(L"Move", 1),
    Method<&IRecordset::MoveFirst>(L"MoveFirst", 2),
    Method<&IRecordset::MoveLast>(L"MoveLast", 3),
    Method<&IRecordset::MoveNext>(L"MoveNext", 4),
    Method<&IRecordset::MovePrevious>(L"MovePrevious", 5),
    Method<&IRecordset::Load>(L"Load", 6),
    Method<&IRecordset::Save>(L"Save", 7),
    Method<&IRecordset::AddNew>(L"AddNew", 8),
    Method<&IRecordset::Update>(L"Update", 9),
    Get<&IRecordset::get_BOF>(L"BOF", 10),
    Get<&IRecordset::get_EOF>(L"EOF", 11),
    Get<&IRecordset::get_AbsolutePosition>(L"AbsolutePosition", 12),
    Put<&IRecordset::put_AbsolutePosition>(L"AbsolutePosition", 12),
    Get<&IRecordset::get_ResultCount>(L"ResultCount", 13),
    Get<&IRecordset::get_RecordCount>(L"RecordCount", 14),
    Get<&IRecordset::get_FirstPosition>(L"FirstPosition", 15),
    Get<&IRecordset::get_Fields>(L"Fields", 16),
    Get<&IRecordset::get_NextRecordset>(L"NextRecordset", 17),
    Get<&IRecordset::get_ReadTimes>(L"ReadTimes", 18),
    Get<&IRecordset::get_ReadBytes>(L"ReadBytes", 19),
    Get<&IRecordset::get_WriteTimes>(L"WriteTimes", 20),
    Get<&IRecordset::get_WriteBytes>(L"WriteBytes", 21),
    Get<&IRecordset::get_ExecTime>(L"ExecTime", 22),
};

CKivTypeInfo IRecordset::type_info(kIid, L"IRecordset", kRecordsetMembers);

CKivRecordset::CKivRecordset(QueryResult result, ComPtr<CKivRecordset> next)
    : result_(std::move(result)), next_(std::move(next)) {}

// The attached database is what marks this kind. The cursor stays at 0, where the new row will be.
CKivRecordset::CKivRecordset(QueryResult columns, ComPtr<CKivDatabase> database, std::wstring table)
    : result_(std::move(columns)), database_(std::move(database)), table_(std::move(table)) {}

// A text of many thousand statements gives as long a chain, which must not be released by recursion.
CKivRecordset::~CKivRecordset() {
    while (next_ && next_->HasOneReference()) next_ = std::exchange(next_->next_, nullptr);
}

template <typename Action>
HRESULT CKivRecordset::When(Needs needs, const Action& action) {
    ScopedLock lock(lock_);
    // A statement without columns, such as an INSERT, answers only for its statistics.
    if (needs != Needs::kNothing && result_.names.empty()) return E_NOTIMPL;
    // Needs::kFields passes for both kinds, as long as there are columns.
    if ((needs == Needs::kQuery && database_) || (needs == Needs::kTable && !database_)) return E_NOTIMPL;
    // An action without a result can't fail except by throwing, so it counts as S_OK.
    if constexpr (std::is_void_v<decltype(action())>) {
        action();
        return S_OK;
    } else {
        return action();
    }
}

HRESULT CKivRecordset::get_Value(VARIANT column, VARIANT* value) {
    if (column.vt & VT_ARRAY) return E_INVALIDARG;
    // Without a column, the value is the whole record set in its stored form.
    if (IsMissing(column)) return SaveObjectToBytes(unknown(), value);
    return When(Needs::kFields, [&] {
        Variant* found = nullptr;
        RETURN_IF_FAILED(FindValue(column, &found));
        // The copy is what moves to the caller; the stored value stays.
        return Variant(*found).MoveTo(value);
    });
}

HRESULT CKivRecordset::put_Value(VARIANT column, VARIANT value) {
    if (column.vt & VT_ARRAY) return E_INVALIDARG;
    if (IsObject(column)) return DISP_E_BADVARTYPE;
    return When(Needs::kTable, [&] {
        // Makes the one row when AddNew hasn't been called, and changes nothing afterwards.
        // Without it the row count would be 0 and FindValue would refuse every column.
        result_.values.resize(result_.names.size());
        Variant* found = nullptr;
        RETURN_IF_FAILED(FindValue(column, &found));
        return found->CopyFrom(value);
    });
}

HRESULT CKivRecordset::Move(LONG row) {
    // Scripts count rows from the start of the whole result: when the kept rows begin at 10,
    // Move(12) goes to row 2. The subtraction is made in 64 bits because a large negative argument
    // would overflow a LONG.
    return When(Needs::kQuery, [&] { GoTo(int64_t{row} - result_.first_position); });
}

HRESULT CKivRecordset::MoveFirst() {
    return When(Needs::kQuery, [&] { GoTo(0); });
}

HRESULT CKivRecordset::MoveLast() {
    // Without rows this gives 0, which is also the place after the last row.
    return When(Needs::kQuery, [&] { GoTo(std::max(result_.row_count() - 1, 0)); });
}

HRESULT CKivRecordset::MoveNext() {
    return When(Needs::kQuery, [&] { GoTo(result_.row + 1); });
}

HRESULT CKivRecordset::MovePrevious() {
    return When(Needs::kQuery, [&] { GoTo(result_.row - 1); });
}

HRESULT CKivRecordset::Load(VARIANT source) {
    ComPtr<IStream> stream;
    RETURN_IF_FAILED(StreamFromVariant(source, &stream, StreamUse::kRead));
    return ReadObject(stream.get(), unknown());
}

HRESULT CKivRecordset::Save(VARIANT target) {
    // The check comes before the target is opened for writing, so a refused call doesn't touch it.
    return When(Needs::kQuery, [&] {
        ComPtr<IStream> stream;
        RETURN_IF_FAILED(StreamFromVariant(target, &stream, StreamUse::kWrite));
        return WriteObject(unknown(), stream.get(), ObjectForm::kDataOnly);
    });
}

HRESULT CKivRecordset::AddNew() {
    // Drops what was entered before and starts again with every column empty.
    return When(Needs::kTable, [&] { result_.values.assign(result_.names.size(), Variant()); });
}

HRESULT CKivRecordset::Update() {
    return When(Needs::kTable, [&] {
        std::wstring columns;
        std::wstring placeholders;
        std::vector<Variant> parameters;
        for (size_t i = 0; i < result_.values.size(); ++i) {
            const Variant& value = result_.values[i];
            // Left out, so that the column gets its default.
            if (value.vt == VT_EMPTY || value.vt == VT_NULL) continue;
            // The list of parameters is still empty at the first column used, which decides about
            // the comma. With columns a, b and c and no value for b, this gives "a","c" and two
            // placeholders.
            columns += (parameters.empty() ? L"" : L",") + QuoteName(result_.names[i]);
            placeholders += parameters.empty() ? L"?" : L",?";
            parameters.push_back(value);
        }
        // Names go into the text, quoted, and values are bound. The database's lock is taken
        // inside this object's lock, so no code may take the two in the opposite order. The row
        // stays as it is, and another Update inserts it again.
        database_->RunStatements(
            L"INSERT INTO " + QuoteName(table_) + L"(" + columns + L") VALUES(" + placeholders + L")", parameters);
    });
}

HRESULT CKivRecordset::get_BOF(VariantBool* before_first) {
    // Without values both BOF and EOF are true, although the cursor is at 0.
    return When(Needs::kFields, [&] { *before_first = ToVariantBool(result_.values.empty() || result_.row < 0); });
}

HRESULT CKivRecordset::get_EOF(VariantBool* after_last) {
    return When(Needs::kFields,
                [&] { *after_last = ToVariantBool(result_.values.empty() || result_.row >= result_.row_count()); });
}

HRESULT CKivRecordset::get_AbsolutePosition(LONG* row) {
    // The reverse of Move: with the first kept row at 10, row 2 is 12 and the place before the
    // first is 9.
    return When(Needs::kFields, [&] { *row = static_cast<LONG>(int64_t{result_.first_position} + result_.row); });
}

HRESULT CKivRecordset::get_ResultCount(LONG* count) {
    return When(Needs::kFields, [&] { *count = result_.result_count; });
}

HRESULT CKivRecordset::get_RecordCount(LONG* count) {
    return When(Needs::kFields, [&] { *count = result_.row_count(); });
}

HRESULT CKivRecordset::get_FirstPosition(LONG* row) {
    return When(Needs::kFields, [&] { *row = result_.first_position; });
}

HRESULT CKivRecordset::get_Fields(IDispatch** names) {
    return When(Needs::kFields, [&] {
        // Built on first demand under the lock and then kept, so that every caller gets the same
        // list. It can't go stale, as the columns no longer change.
        if (!fields_) {
            auto list = MakeObject<CKivStringList>();
            for (const std::wstring& name : result_.names) list->Append(Variant(name));
            fields_ = std::move(list);
        }
        return ReturnObject(fields_, names);
    });
}

HRESULT CKivRecordset::get_NextRecordset(IDispatch** next) {
    // The last of a chain answers E_NOTIMPL, not a null object.
    return When(Needs::kFields, [&] { return next_ ? ReturnObject(next_, next) : E_NOTIMPL; });
}

HRESULT CKivRecordset::get_ReadTimes(LONG* count) {
    // The statistics are there for every kind, even for a statement without columns.
    return When(Needs::kNothing, [&] { *count = static_cast<LONG>(result_.io.read_count); });
}

HRESULT CKivRecordset::get_ReadBytes(double* bytes) {
    return When(Needs::kNothing, [&] { *bytes = result_.io.read_bytes; });
}

HRESULT CKivRecordset::get_WriteTimes(LONG* count) {
    return When(Needs::kNothing, [&] { *count = static_cast<LONG>(result_.io.write_count); });
}

HRESULT CKivRecordset::get_WriteBytes(double* bytes) {
    return When(Needs::kNothing, [&] { *bytes = result_.io.write_bytes; });
}

HRESULT CKivRecordset::get_ExecTime(double* seconds) {
    return When(Needs::kNothing,
                [&] { *seconds = static_cast<double>(result_.milliseconds) * kSecondsPerMillisecond; });
}

// What was read before a failure stays, so a record set cut short shows the rows that came whole.
HRESULT CKivRecordset::Load(IStream* stream) {
    ScopedLock lock(lock_);
    // When can't be used here, because it asks for columns and this needs their absence. A failed
    // load that got as far as one name therefore rules out a second try on the same object.
    if (!result_.names.empty()) return E_NOTIMPL;
    return CatchStatus([&] { return ReadRecordsetRecord(stream, &result_); });
}

HRESULT CKivRecordset::Save(IStream* stream, BOOL) {
    return When(Needs::kQuery, [&] { return WriteRecordsetRecord(result_, stream); });
}

HRESULT CKivRecordset::FindValue(const VARIANT& column, Variant** value) {
    const std::vector<std::wstring>& names = result_.names;
    size_t index = 0;
    // Only these two integer types are an index. Anything else is turned into text and sought as a
    // name, so the string "1" means a column called 1.
    if (column.vt == VT_I2 || column.vt == VT_I4) {
        // A negative number wraps to a huge index and fails the check below.
        index = VariantToInt(column, 0);
        if (index >= names.size()) return DISP_E_BADINDEX;
    } else {
        std::wstring wanted;
        RETURN_IF_FAILED(VariantToString(column, &wanted));
        // Case doesn't matter, and of several columns with the same name the first is found.
        index =
            std::ranges::find_if(names, [&](const auto& name) { return EqualsNoCase(name, wanted); }) - names.begin();
        if (index == names.size()) return E_INVALIDARG;
    }
    // The column is judged before the row, so an unknown name gives E_INVALIDARG even when the
    // cursor is outside the rows. With 3 columns, row 2 and column 1 lead to value 7.
    if (result_.row < 0 || result_.row >= result_.row_count()) return DISP_E_BADINDEX;
    *value = &result_.values[result_.row * names.size() + index];
    return S_OK;
}

void CKivRecordset::GoTo(int64_t row) {
    // Moving too far is no error: the cursor stops at -1 or just after the last row. The clamp
    // comes before the cast, so no 64-bit number is cut short.
    result_.row = static_cast<int32_t>(std::clamp<int64_t>(row, -1, result_.row_count()));
}

}  // namespace tavrix
