/*
 * Runs SQL on one SQLite connection for scripts and for table record sets. Text goes through
 * ForEachStatement, which prepares one statement after another under a TimedCall and hands each to
 * an action: RunStatements binds values and steps once, Query collects rows into results. The
 * TimedCall also names the current database of the thread, through which CountDatabaseIo finds the
 * statistics to charge. Execute then links the results into a chain of record sets, while GetTable
 * makes one that can insert.
 */
#include "storage/database/database.h"

#include <ranges>

#include "platform/file_path.h"
#include "storage/database/recordset.h"
#include "storage/database/sql_statement.h"

namespace tavrix {
namespace {

using Clock = std::chrono::steady_clock;

constexpr short kSynchronousFull = 2;
// The one negative count that Execute accepts.
constexpr LONG kAllRows = -1;

int64_t WholeMilliseconds(Clock::duration duration) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

}  // namespace

const InterfaceRow kDatabaseMembers[] = {
    Method<&IDatabase::Open>(L"Open", 1, Default(kSynchronousFull)),
    Method<&IDatabase::Close>(L"Close", 2),
    Method<&IDatabase::Execute>(L"Execute", 3, Default(0), Default(kAllRows)),
    Method<&IDatabase::GetTable>(L"GetTable", 4),
    Method<&IDatabase::BeginTrans>(L"BeginTrans", 5),
    Method<&IDatabase::CommitTrans>(L"CommitTrans", 6),
    Method<&IDatabase::RollbackTrans>(L"RollbackTrans", 7),
    Method<&IDatabase::Shrink>(L"Shrink", 8),
    Get<&IDatabase::get_CommandTimeout>(L"CommandTimeout", 9),
    Put<&IDatabase::put_CommandTimeout>(L"CommandTimeout", 9),
    Get<&IDatabase::get_Synchronous>(L"Synchronous", 10),
    Put<&IDatabase::put_Synchronous>(L"Synchronous", 10),
    Get<&IDatabase::get_TotalReadTimes>(L"TotalReadTimes", 11),
    Get<&IDatabase::get_TotalReadBytes>(L"TotalReadBytes", 12),
    Get<&IDatabase::get_TotalWriteTimes>(L"TotalWriteTimes", 13),
    Get<&IDatabase::get_TotalWriteBytes>(L"TotalWriteBytes", 14),
    Get<&IDatabase::get_TotalExecTime>(L"TotalExecTime", 15),
};

CKivTypeInfo IDatabase::type_info(kIid, L"IDatabase", kDatabaseMembers);

// Holds the lock, makes the database the thread's current one, and adds its own length to the time spent.
class CKivDatabase::TimedCall {
public:
    // The members are initialized in the order of their declaration, so the clock starts after the
    // lock is held and waiting for other threads isn't counted. The destructor adds the last
    // stretch before the lock is released.
    explicit TimedCall(CKivDatabase& database)
        : database_(database), lock_(database.lock_), current_(CurrentThread().database, &database) {
        CurrentThread().database_lock_wait = database.timeout_;
    }
    ~TimedCall() { Checkpoint(); }

    // Answers the time since the last one.
    Clock::duration Checkpoint() {
        // Moving the start along makes the stretches adjoin without overlapping: 30 ms at a
        // checkpoint and 12 ms until the destructor add 42 ms in all.
        const Clock::time_point now = Clock::now();
        const Clock::duration passed = now - std::exchange(start_, now);
        database_.time_spent_ += passed;
        return passed;
    }

private:
    CKivDatabase& database_;
    ScopedLock lock_;
    ScopedValue<CKivDatabase*> current_;
    Clock::time_point start_ = Clock::now();
};

void CountDatabaseIo(DatabaseIo direction, int64_t bytes) {
    // Needs no lock of its own, because TimedCall sets the current database while it holds that
    // database's lock.
    CKivDatabase* const database = CurrentThread().database;
    if (!database) return;
    IoStatistics& io = database->io_;
    ++(direction == DatabaseIo::kRead ? io.read_count : io.write_count);
    (direction == DatabaseIo::kRead ? io.read_bytes : io.write_bytes) += static_cast<double>(bytes);
}

// Calls action(statement, call, statistics before the statement was prepared).
template <typename Action>
void CKivDatabase::ForEachStatement(std::wstring_view sql, const Action& action) {
    // Empty text succeeds even while the database is closed, and gives Query no results at all.
    if (sql.empty()) return;
    // The engine would stop at a zero, and run a statement that has lost its end.
    if (sql.find(L'\0') != std::wstring_view::npos) throw StatusError(E_INVALIDARG);
    const std::string text = Narrow(sql, CP_UTF8);

    TimedCall call(*this);
    if (!connection_) throw StatusError(E_NOTIMPL);
    // The statement's constructor has to move `rest` past what it prepared; the loop has no other
    // step.
    for (const char* rest = text.c_str(); *rest != '\0';) {
        // Taken before the statement is prepared, so that file access during preparation counts as
        // the statement's own.
        const IoStatistics before = io_;
        // Every statement starts with the full timeout again.
        CurrentThread().database_lock_wait = timeout_;
        // A stretch without a statement, such as a comment at the end, is passed over and adds no
        // result.
        if (SqlStatement statement(connection_.get(), rest); statement) {
            action(statement, call, before);
            statement.Finish();
        }
    }
}

void CKivDatabase::RunStatements(std::wstring_view sql, std::span<const Variant> parameters) {
    ForEachStatement(sql, [&](SqlStatement& statement, TimedCall&, const IoStatistics&) {
        int number = 0;
        // SQLite numbers parameters from 1. The single step below completes a statement such as
        // INSERT or BEGIN; rows of a SELECT would not be fetched.
        for (const Variant& value : parameters) statement.Bind(++number, value);
        statement.Step();
    });
}

std::vector<QueryResult> CKivDatabase::Query(std::wstring_view sql, Window window) {
    std::vector<QueryResult> results;
    ForEachStatement(sql, [&](SqlStatement& statement, TimedCall& call, const IoStatistics& before) {
        QueryResult& result = results.emplace_back();
        bool has_row = statement.Step();
        result.names = statement.ColumnNames();
        // Covers the preparation and the first step. Fetching the remaining rows falls into the
        // stretch of the next checkpoint.
        result.milliseconds = WholeMilliseconds(call.Checkpoint());

        int64_t row = 0;
        for (; has_row; ++row, has_row = statement.Step()) {
            // Rows outside the window are still stepped through, because the result count includes
            // them. With start 10 and end 15, a result of 100 rows keeps rows 10 to 14 and reports
            // 100.
            if (row < window.start || row >= window.end) continue;
            for (size_t i = 0; i < result.names.size(); ++i)
                result.values.push_back(statement.Column(static_cast<int>(i)));
        }
        result.result_count = static_cast<int32_t>(std::min<int64_t>(row, INT32_MAX));
        // A result that ends before the window starts puts the position at its end: 3 rows with
        // start 10 give 3.
        result.first_position = static_cast<int32_t>(std::min(row, window.start));
        result.io = io_ - before;
        // The window applies to the first statement alone; later ones keep all their rows.
        window = {};
    });
    return results;
}

HRESULT CKivDatabase::Run(std::wstring_view sql) {
    RunStatements(sql);
    return S_OK;
}

HRESULT CKivDatabase::Open(BSTR path, short synchronous) {
    RETURN_IF_FAILED(CheckPath(ViewOf(path)));
    {
        const TimedCall call(*this);
        if (connection_) return E_NOTIMPL;
        if (OpenSqliteConnection(path, &connection_) != SQLITE_OK) RaiseEngineError(connection_.get());
    }
    return synchronous == kSynchronousFull ? S_OK : put_Synchronous(synchronous);
}

HRESULT CKivDatabase::Close() {
    const TimedCall call(*this);
    connection_.Reset();
    // A timeout set while closed holds for the next Open, but one set before Close is lost.
    timeout_ = kDefaultTimeout;
    io_ = {};
    time_spent_ = {};
    return S_OK;
}

HRESULT CKivDatabase::Execute(BSTR sql, LONG start, LONG count, IDispatch** recordset) {
    if (start < 0 || count < kAllRows) return E_INVALIDARG;
    // The sum is made in 64 bits, since a start and a count that each fit a LONG can together
    // exceed it.
    std::vector<QueryResult> results =
        Query(ViewOf(sql), {.start = start, .end = count == kAllRows ? INT64_MAX : int64_t{start} + count});

    ComPtr<CKivRecordset> chain;
    // Each record set receives its successor when it is made, so the last result comes first.
    // Without any statement the chain stays null.
    for (QueryResult& result : results | std::views::reverse) {
        chain = MakeObject<CKivRecordset>(std::move(result), std::move(chain));
    }
    return ReturnObject(chain, recordset);
}

HRESULT CKivDatabase::GetTable(BSTR name, IDispatch** recordset) {
    std::wstring table(ViewOf(name));
    // A name in brackets ends at the first closing bracket, and SQL has no way to escape one
    // there.
    if (table.find(L']') != std::wstring::npos) return E_INVALIDARG;
    // The condition is false for every row, so the result brings the column names alone. The
    // record set gets a reference to this database for its later insert.
    std::vector<QueryResult> results = Query(L"select * from [" + table + L"] where 1=0", {});
    return ReturnObject(MakeObject<CKivRecordset>(std::move(results.at(0)), this, std::move(table)), recordset);
}

HRESULT CKivDatabase::put_CommandTimeout(short milliseconds) {
    // A running call holds the lock, so a new timeout waits for its end.
    ScopedLock lock(lock_);
    timeout_ = milliseconds;
    return S_OK;
}

HRESULT CKivDatabase::get_Synchronous(short* mode) {
    *mode = static_cast<short>(VariantToInt(Query(L"PRAGMA synchronous", {}).at(0).values.at(0), 0));
    return S_OK;
}

HRESULT CKivDatabase::put_Synchronous(short mode) {
    // The mode is the index into this list, which the range check below protects.
    constexpr const wchar_t* kModeNames[] = {L"OFF", L"NORMAL", L"FULL"};
    if (mode < 0 || mode > kSynchronousFull) return E_INVALIDARG;
    return Run(std::wstring(L"PRAGMA synchronous = ") + kModeNames[mode]);
}

// Cuts to whole milliseconds before converting: 1,999 microseconds become 0.001 seconds.
HRESULT CKivDatabase::get_TotalExecTime(double* seconds) {
    ScopedLock lock(lock_);
    *seconds = static_cast<double>(WholeMilliseconds(time_spent_)) * kSecondsPerMillisecond;
    return S_OK;
}

}  // namespace tavrix
