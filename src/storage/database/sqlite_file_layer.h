// SQLite's own Windows file layer, with four things added: a database that exists only in the application's package is
// written out before it is opened; every read and write is counted for the thread's current database; a lock is waited
// for as long as the thread's lock-wait limit allows; and the threads of the process take turns to lock one file, so
// that they don't make each other wait. Any thread may call.
#pragma once

#include <sqlite3.h>

#include <string>

#include "platform/unique_handle.h"

namespace tavrix {

using SqliteConnection = UniqueResource<sqlite3*, sqlite3_close_v2>;

// Answers the engine's code. As a rule there is a connection even after a failure, which then holds the message.
int OpenSqliteConnection(const std::wstring& path, SqliteConnection* connection);

}  // namespace tavrix
