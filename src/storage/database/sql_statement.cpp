#include "storage/database/sql_statement.h"

#include <bit>
#include <charconv>
#include <limits>
#include <new>

#include "core/automation_date.h"
#include "core/byte_view.h"
#include "platform/safe_array.h"
#include "platform/text.h"

namespace tavrix {
namespace {

// In the narrowest type that holds it exactly, since not every engine knows 64-bit integers.
Variant IntegerValue(int64_t number) {
    if (std::in_range<LONG>(number)) return Variant(static_cast<LONG>(number));
    // By counting bits: in 32-bit code a conversion there and back can stay in a register that loses none.
    const uint64_t magnitude = number < 0 ? 0 - static_cast<uint64_t>(number) : number;
    const bool is_exact = magnitude >> std::countr_zero(magnitude) >> std::numeric_limits<double>::digits == 0;
    if (is_exact) return Variant(static_cast<double>(number));

    Variant decimal;
    decimal.decVal.sign = number < 0 ? DECIMAL_NEG : 0;
    decimal.decVal.Lo64 = magnitude;
    decimal.vt = VT_DECIMAL;
    return decimal;
}

template <typename Number>
bool ParseWhole(const std::string& text, Number* number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *number);
    return error == std::errc() && end == text.data() + text.size();
}

// The engine answers null for text that it has no memory for.
std::wstring WideText(const void* utf8, size_t size = std::string_view::npos) {
    const auto* text = static_cast<const char*>(utf8);
    if (!text) throw std::bad_alloc();
    return Widen(size == std::string_view::npos ? std::string_view(text) : std::string_view(text, size), CP_UTF8);
}

}  // namespace

void RaiseEngineError(sqlite3* connection) {
    throw DispatchError(WideText(sqlite3_errmsg(connection)));
}

// This form of preparing runs the statement again by itself after a change of the schema.
SqlStatement::SqlStatement(sqlite3* connection, const char*& text) : connection_(connection) {
    Check(sqlite3_prepare_v2(connection_, text, -1, statement_.Put(), &text));
}

void SqlStatement::Bind(int number, const VARIANT& value) {
    if (value.vt == VT_BSTR) {
        BindText(number, Narrow(ViewOf(value.bstrVal), CP_UTF8));
    } else if (value.vt == VT_DATE) {
        const std::optional<std::string> text = FormatSqlDate(value.date);
        if (!text) throw StatusError(E_INVALIDARG);
        BindText(number, *text);
    } else if (value.vt & VT_ARRAY) {
        ByteView bytes;
        ThrowIfFailed(bytes.Attach(value));
        // A null pointer would bind NULL.
        const char* data = bytes.size() > 0 ? AsText(bytes.span()).data() : "";
        Check(sqlite3_bind_blob64(statement_.get(), number, data, bytes.size(), SQLITE_TRANSIENT));
    } else {
        BindNumber(number, value);
    }
}

bool SqlStatement::Step() {
    const int code = sqlite3_step(statement_.get());
    if (code != SQLITE_ROW && code != SQLITE_DONE) RaiseEngineError(connection_);
    return code == SQLITE_ROW;
}

void SqlStatement::Finish() {
    Check(sqlite3_finalize(statement_.Detach()));
}

std::vector<std::wstring> SqlStatement::ColumnNames() const {
    std::vector<std::wstring> names;
    for (int i = 0; i < sqlite3_column_count(statement_.get()); ++i) {
        names.push_back(WideText(sqlite3_column_name(statement_.get(), i)));
    }
    return names;
}

Variant SqlStatement::Column(int index) const {
    sqlite3_stmt* const statement = statement_.get();
    switch (sqlite3_column_type(statement, index)) {
        case SQLITE_INTEGER:
            return IntegerValue(sqlite3_column_int64(statement, index));
        case SQLITE_FLOAT:
            return Variant(sqlite3_column_double(statement, index));
        case SQLITE_TEXT: {
            const unsigned char* text = sqlite3_column_text(statement, index);
            return Variant(WideText(text, sqlite3_column_bytes(statement, index)));
        }
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(statement, index));
            return MakeByteArray({bytes, static_cast<size_t>(sqlite3_column_bytes(statement, index))});
        }
        default:
            return Variant::Null();
    }
}

void SqlStatement::Check(int code) const {
    if (code != SQLITE_OK) RaiseEngineError(connection_);
}

void SqlStatement::BindText(int number, const std::string& text) {
    Check(sqlite3_bind_text64(statement_.get(), number, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

// As the engine would read the number written out: a whole one is an integer, whatever its type in the script.
void SqlStatement::BindNumber(int number, const VARIANT& value) {
    Variant converted;
    ThrowIfFailed(VariantChangeTypeEx(&converted, const_cast<VARIANT*>(&value), LOCALE_INVARIANT, 0, VT_BSTR));
    const std::string text = Narrow(ViewOf(converted.bstrVal), CP_UTF8);

    int64_t integer = 0;
    double real = value.dblVal;
    // The text of a real has only 15 digits, so it may look whole when the number isn't.
    if (ParseWhole(text, &integer) && (value.vt != VT_R8 || static_cast<double>(integer) == real)) {
        Check(sqlite3_bind_int64(statement_.get(), number, integer));
    } else if (value.vt == VT_R8 || ParseWhole(text, &real)) {
        Check(sqlite3_bind_double(statement_.get(), number, real));
    } else {
        BindText(number, text);
    }
}

}  // namespace tavrix
