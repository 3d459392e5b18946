#pragma once

#include <chrono>
#include <span>
#include <string_view>

#include "core/object_base.h"
#include "platform/lock.h"
#include "storage/database/query_result.h"
#include "storage/database/sqlite_file_layer.h"

namespace tavrix {

struct IDatabase : IDispatch {
    static constexpr IID kIid = InterfaceId("IDatabase");
    static CKivTypeInfo type_info;

    STDMETHOD(Open)(BSTR path, short synchronous) = 0;
    STDMETHOD(Close)() = 0;
    STDMETHOD(Execute)(BSTR sql, LONG start, LONG count, IDispatch** recordset) = 0;
    STDMETHOD(GetTable)(BSTR name, IDispatch** recordset) = 0;
    STDMETHOD(BeginTrans)() = 0;
    STDMETHOD(CommitTrans)() = 0;
    STDMETHOD(RollbackTrans)() = 0;
    STDMETHOD(Shrink)() = 0;
    STDMETHOD(get_CommandTimeout)(short* milliseconds) = 0;
    STDMETHOD(put_CommandTimeout)(short milliseconds) = 0;
    STDMETHOD(get_Synchronous)(short* mode) = 0;
    STDMETHOD(put_Synchronous)(short mode) = 0;
    STDMETHOD(get_TotalReadTimes)(LONG* count) = 0;
    STDMETHOD(get_TotalReadBytes)(double* bytes) = 0;
    STDMETHOD(get_TotalWriteTimes)(LONG* count) = 0;
    STDMETHOD(get_TotalWriteBytes)(double* bytes) = 0;
    STDMETHOD(get_TotalExecTime)(double* seconds) = 0;
};

enum class DatabaseIo { kRead, kWrite };

// Charges one transfer to the database whose statement the calling thread is running, if there is one.
void CountDatabaseIo(DatabaseIo direction, int64_t bytes);

// "Tavrix.Database": one SQLite connection. Threads may share it, and then take turns, transactions included. While it
// is closed, whatever would run SQL is E_NOTIMPL.
class CKivDatabase : public Scriptable<IDatabase> {
public:
    static constexpr CLSID kClassId = ClassId("Database");

    CLSID class_id() const override { return kClassId; }

    // Runs the statements for their effect, with the values bound to the parameters of each. Throws.
    void RunStatements(std::wstring_view sql, std::span<const Variant> parameters = {});

    STDMETHODIMP Open(BSTR path, short synchronous) override;
    STDMETHODIMP Close() override;
    STDMETHODIMP Execute(BSTR sql, LONG start, LONG count, IDispatch** recordset) override;
    STDMETHODIMP GetTable(BSTR name, IDispatch** recordset) override;
    STDMETHODIMP BeginTrans() override { return Run(L"BEGIN"); }
    STDMETHODIMP CommitTrans() override { return Run(L"COMMIT"); }
    STDMETHODIMP RollbackTrans() override { return Run(L"ROLLBACK"); }
    STDMETHODIMP Shrink() override { return Run(L"VACUUM"); }
    STDMETHODIMP get_CommandTimeout(short* milliseconds) override { return Answer(timeout_, milliseconds); }
    STDMETHODIMP put_CommandTimeout(short milliseconds) override;
    STDMETHODIMP get_Synchronous(short* mode) override;
    STDMETHODIMP put_Synchronous(short mode) override;
    STDMETHODIMP get_TotalReadTimes(LONG* count) override { return Answer(io_.read_count, count); }
    STDMETHODIMP get_TotalReadBytes(double* bytes) override { return Answer(io_.read_bytes, bytes); }
    STDMETHODIMP get_TotalWriteTimes(LONG* count) override { return Answer(io_.write_count, count); }
    STDMETHODIMP get_TotalWriteBytes(double* bytes) override { return Answer(io_.write_bytes, bytes); }
    STDMETHODIMP get_TotalExecTime(double* seconds) override;

private:
    friend void CountDatabaseIo(DatabaseIo, int64_t);
    class TimedCall;

    static constexpr short kDefaultTimeout = 5000;

    // Which rows of a result are kept: those numbered from `start` up to, but without, `end`.
    struct Window {
        int64_t start = 0;
        int64_t end = INT64_MAX;
    };

    template <typename Field, typename Result>
    HRESULT Answer(const Field& field, Result* result) {
        ScopedLock lock(lock_);
        *result = static_cast<Result>(field);
        return S_OK;
    }

    HRESULT Run(std::wstring_view sql);
    // One result for each statement; the window is that of the first.
    std::vector<QueryResult> Query(std::wstring_view sql, Window window);
    template <typename Action>
    void ForEachStatement(std::wstring_view sql, const Action& action);

    CriticalSection lock_;
    SqliteConnection connection_;
    short timeout_ = kDefaultTimeout;
    IoStatistics io_;
    std::chrono::steady_clock::duration time_spent_{};
};

}  // namespace tavrix
