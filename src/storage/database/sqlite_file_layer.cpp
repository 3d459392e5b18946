#include "storage/database/sqlite_file_layer.h"

#include <algorithm>
#include <bit>
#include <climits>

#include "core/openssl.h"
#include "core/thread_context.h"
#include "platform/processor_gate.h"
#include "platform/text.h"
#include "storage/database/database.h"
#include "storage/files/file_hooks.h"

namespace tavrix {
namespace {

constexpr int64_t kFileTimeUnitsPerMillisecond = 10000;

sqlite3_vfs* StockLayer() {
    static sqlite3_vfs* const stock = sqlite3_vfs_find("win32");
    return stock;
}

// The operations of an open file. The stock layer gives every file the same ones, but shows them only through a file.
const sqlite3_io_methods& StockMethods(const sqlite3_io_methods* first_seen = nullptr) {
    static const sqlite3_io_methods* const stock = first_seen;
    return *stock;
}

int Read(sqlite3_file* file, void* buffer, int count, sqlite3_int64 offset) {
    const int code = StockMethods().xRead(file, buffer, count, offset);
    sqlite3_int64 end = code == SQLITE_OK ? offset + count : offset;
    if (code == SQLITE_IOERR_SHORT_READ) StockMethods().xFileSize(file, &end);
    CountDatabaseIo(DatabaseIo::kRead, std::clamp<sqlite3_int64>(end - offset, 0, count));
    return code;
}

int Write(sqlite3_file* file, const void* bytes, int count, sqlite3_int64 offset) {
    const int code = StockMethods().xWrite(file, bytes, count, offset);
    if (code == SQLITE_OK) CountDatabaseIo(DatabaseIo::kWrite, count);
    return code;
}

// Left to itself the engine would create the missing file, and an empty database would hide the packaged one for good.
int MaterializeDatabase(const char* path) {
    const HRESULT status = CatchStatus([&] {
        MaterializeForGood(Widen(path, CP_UTF8));
        return S_OK;
    });
    return SUCCEEDED(status) ? SQLITE_OK : SQLITE_NOMEM;
}

int Open(sqlite3_vfs*, const char* path, sqlite3_file* file, int flags, int* granted_flags) {
    int code = path && (flags & SQLITE_OPEN_MAIN_DB) ? MaterializeDatabase(path) : SQLITE_OK;
    if (code == SQLITE_OK) code = StockLayer()->xOpen(StockLayer(), path, file, flags, granted_flags);
    if (code != SQLITE_OK) return code;

    static const sqlite3_io_methods counting = [&] {
        sqlite3_io_methods methods = StockMethods(file->pMethods);
        methods.xRead = Read;
        methods.xWrite = Write;
        return methods;
    }();
    file->pMethods = &counting;
    return SQLITE_OK;
}

int DrawSeed(sqlite3_vfs*, int count, char* seed) {
    if (SUCCEEDED(DrawRandomBytes({reinterpret_cast<uint8_t*>(seed), static_cast<size_t>(count)}))) return count;
    return StockLayer()->xRandomness(StockLayer(), count, seed);
}

// The engine asks this instead of waiting inside its lock call, since only it knows when two waiters would wait for
// each other. Answers whether to try again.
int WaitForLock(void*, int) {
    FILETIME time;
    GetSystemTimeAsFileTime(&time);
    const auto now = std::bit_cast<int64_t>(time);

    int64_t& wait = CurrentThread().database_lock_wait;
    if (wait <= SHRT_MAX) {
        wait = now + wait * kFileTimeUnitsPerMillisecond;
    } else if (now >= wait) {
        return false;
    }
    const ProcessorGate::Waiting waiting;
    Sleep(1);
    return true;
}

const char* RegisterLayer() {
    static sqlite3_vfs layer = *StockLayer();
    layer.zName = "tavrix";
    layer.xOpen = Open;
    layer.xRandomness = DrawSeed;
    // The engine seeds its generator from the default layer.
    sqlite3_vfs_register(&layer, /*makeDflt=*/true);
    return layer.zName;
}

}  // namespace

int OpenSqliteConnection(const std::wstring& path, SqliteConnection* connection) {
    static const char* const layer = RegisterLayer();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(Narrow(path, CP_UTF8).c_str(), connection->Put(), flags, layer);
    return code == SQLITE_OK ? sqlite3_busy_handler(connection->get(), WaitForLock, nullptr) : code;
}

}  // namespace tavrix
