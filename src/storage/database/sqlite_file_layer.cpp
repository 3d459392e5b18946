#include "storage/database/sqlite_file_layer.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <map>
#include <mutex>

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

// Each connection locks the file through a handle of its own, and the engine's first step to a shared lock holds the
// pending byte for a moment, so two threads of the process that take a shared lock of one file at once can each find it
// taken by the other. The loser then sleeps, for a millisecond under Wine and for a timer tick (up to 15.6 ms) on
// Windows, and sixteen pages that open one database collide all the time. Threads that lock one file therefore take
// turns within the process. A turn covers the engine's lock call alone: the engine's own sleeps inside that call and
// the busy handler's waits are made outside it, so a thread that waits for another process, or for a writer of this
// one, never keeps the others from locking. The locks on disk are taken exactly as without the turns.
//
// Opening, closing and every lock call are a call to the Wine server each, and on Windows a call into the kernel, which
// the thread waits for: they give up the thread's place among those that run scripts meanwhile.
//
// A file is known by its full name without regard to case. Two spellings of one file (a short name, another drive
// letter, a link) merely take separate turns, and two files that share a name in another case share one, which costs
// only speed: the locks on disk decide in every case.
class LockTurns : NonCopyable {
public:
    struct Turn {
        SlimLock lock;
        size_t users = 0;
    };
    using Entry = std::pair<const std::wstring, Turn>;

    // The turn of the file of that name, until Leave.
    Entry* Join(const char* full_name) {
        const std::lock_guard lock(lock_);
        Entry& entry = *turns_.try_emplace(LowerCase(Widen(full_name, CP_UTF8))).first;
        ++entry.second.users;
        return &entry;
    }

    void Leave(Entry* entry) {
        const std::lock_guard lock(lock_);
        if (--entry->second.users == 0) turns_.erase(turns_.find(entry->first));
    }

private:
    SlimLock lock_;
    std::map<std::wstring, Turn> turns_;
};

LockTurns& Turns() {
    static LockTurns* const turns = new LockTurns;  // Files may still be closed as the process ends.
    return *turns;
}

// The turn that the calling thread holds, while it holds one.
thread_local SlimLock* held_turn = nullptr;

// Every sleep of the stock layer comes here.
void WINAPI SleepOutOfTurn(DWORD milliseconds) {
    SlimLock* const turn = held_turn;
    if (turn) turn->unlock();
    {
        const ProcessorGate::Waiting waiting;
        Sleep(milliseconds);
    }
    if (turn) turn->lock();
}

// What this layer keeps of a file, behind what the stock layer keeps.
struct FileTurn {
    LockTurns::Entry* turn;  // Null for the files that the engine never locks.
};

size_t StockFileSize() {
    constexpr size_t kAlignment = 8;
    return (static_cast<size_t>(StockLayer()->szOsFile) + kAlignment - 1) / kAlignment * kAlignment;
}

LockTurns::Entry*& TurnOf(sqlite3_file* file) {
    return reinterpret_cast<FileTurn*>(reinterpret_cast<char*>(file) + StockFileSize())->turn;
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

int Lock(sqlite3_file* file, int level) {
    const ProcessorGate::Waiting waiting;
    LockTurns::Entry* const entry = TurnOf(file);
    if (!entry) return StockMethods().xLock(file, level);
    SlimLock& turn = entry->second.lock;
    const std::lock_guard in_turn(turn);
    const ScopedValue holding(held_turn, &turn);
    return StockMethods().xLock(file, level);
}

int Unlock(sqlite3_file* file, int level) {
    const ProcessorGate::Waiting waiting;
    return StockMethods().xUnlock(file, level);
}

int Close(sqlite3_file* file) {
    const ProcessorGate::Waiting waiting;
    LockTurns::Entry* const turn = TurnOf(file);
    const int code = StockMethods().xClose(file);
    if (turn) Turns().Leave(turn);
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
    if (code == SQLITE_OK) {
        const ProcessorGate::Waiting waiting;
        code = StockLayer()->xOpen(StockLayer(), path, file, flags, granted_flags);
    }
    if (code != SQLITE_OK) return code;

    static const sqlite3_io_methods counting = [&] {
        sqlite3_io_methods methods = StockMethods(file->pMethods);
        methods.xRead = Read;
        methods.xWrite = Write;
        methods.xLock = Lock;
        methods.xClose = Close;
        methods.xUnlock = Unlock;
        return methods;
    }();
    file->pMethods = &counting;
    // Without a turn the file is locked all the same, only slower when threads meet.
    TurnOf(file) = nullptr;
    if (path && (flags & SQLITE_OPEN_MAIN_DB)) {
        CatchStatus([&] {
            TurnOf(file) = Turns().Join(path);
            return S_OK;
        });
    }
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
    layer.szOsFile = static_cast<int>(StockFileSize() + sizeof(FileTurn));
    layer.xSetSystemCall(&layer, "Sleep", reinterpret_cast<sqlite3_syscall_ptr>(SleepOutOfTurn));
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
