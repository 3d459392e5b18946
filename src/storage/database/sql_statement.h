#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/unique_handle.h"
#include "platform/variant.h"

namespace tavrix {

// Throws the connection's last message as a script error.
[[noreturn]] void RaiseEngineError(sqlite3* connection);

// One prepared statement, and the way of values into and out of the engine. Every failure throws.
class SqlStatement {
public:
    // Prepares the first statement of the UTF-8 text, and moves `text` past it.
    SqlStatement(sqlite3* connection, const char*& text);

    // False when the text held only white space or a comment.
    explicit operator bool() const { return static_cast<bool>(statement_); }

    // A date is stored as its text, an array as its bytes and a boolean as -1 or 0. `number` starts at 1.
    void Bind(int number, const VARIANT& value);

    // False when there are no more rows.
    bool Step();
    // Ends a statement, even one that has rows left. A commit that was still to come happens here.
    void Finish();

    std::vector<std::wstring> ColumnNames() const;
    Variant Column(int index) const;

private:
    void Check(int code) const;
    void BindText(int number, const std::string& text);
    void BindNumber(int number, const VARIANT& value);

    sqlite3* connection_;
    UniqueResource<sqlite3_stmt*, sqlite3_finalize> statement_;
};

}  // namespace tavrix
