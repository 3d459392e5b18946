#pragma once

#include <string>

#include "core/object_record.h"
#include "core/string_list.h"
#include "storage/database/database.h"

namespace tavrix {

struct IRecordset : IDispatch {
    static constexpr IID kIid = InterfaceId("IRecordset");
    static CKivTypeInfo type_info;

    STDMETHOD(get_Value)(VARIANT column, VARIANT* value) = 0;
    STDMETHOD(put_Value)(VARIANT column, VARIANT value) = 0;
    STDMETHOD(Move)(LONG row) = 0;
    STDMETHOD(MoveFirst)() = 0;
    STDMETHOD(MoveLast)() = 0;
    STDMETHOD(MoveNext)() = 0;
    STDMETHOD(MovePrevious)() = 0;
    STDMETHOD(Load)(VARIANT source) = 0;
    STDMETHOD(Save)(VARIANT target) = 0;
    STDMETHOD(AddNew)() = 0;
    STDMETHOD(Update)() = 0;
    STDMETHOD(get_BOF)(VariantBool* before_first) = 0;
    STDMETHOD(get_EOF)(VariantBool* after_last) = 0;
    STDMETHOD(get_AbsolutePosition)(LONG* row) = 0;
    STDMETHOD(put_AbsolutePosition)(LONG row) = 0;
    STDMETHOD(get_ResultCount)(LONG* count) = 0;
    STDMETHOD(get_RecordCount)(LONG* count) = 0;
    STDMETHOD(get_FirstPosition)(LONG* row) = 0;
    STDMETHOD(get_Fields)(IDispatch** names) = 0;
    STDMETHOD(get_NextRecordset)(IDispatch** next) = 0;
    STDMETHOD(get_ReadTimes)(LONG* count) = 0;
    STDMETHOD(get_ReadBytes)(double* bytes) = 0;
    STDMETHOD(get_WriteTimes)(LONG* count) = 0;
    STDMETHOD(get_WriteBytes)(double* bytes) = 0;
    STDMETHOD(get_ExecTime)(double* seconds) = 0;
};

// "Tavrix.Recordset", in one of three states: empty, when it has no columns and can only be loaded; the rows of a
// query, which can only be read; or bound to a table, when it holds the one row that Update inserts. What its state
// doesn't allow is E_NOTIMPL. Its lock is taken before its database's.
class CKivRecordset : public Persistent<Scriptable<IRecordset>> {
public:
    static constexpr CLSID kClassId = PrivateId(kInterfaceIdPrefix, "Recordset");

    CKivRecordset() = default;
    CKivRecordset(QueryResult result, ComPtr<CKivRecordset> next);
    CKivRecordset(QueryResult columns, ComPtr<CKivDatabase> database, std::wstring table);
    ~CKivRecordset() override;

    CLSID class_id() const override { return kClassId; }

    STDMETHODIMP get_Value(VARIANT column, VARIANT* value) override;
    STDMETHODIMP put_Value(VARIANT column, VARIANT value) override;
    STDMETHODIMP Move(LONG row) override;
    STDMETHODIMP MoveFirst() override;
    STDMETHODIMP MoveLast() override;
    STDMETHODIMP MoveNext() override;
    STDMETHODIMP MovePrevious() override;
    STDMETHODIMP Load(VARIANT source) override;
    STDMETHODIMP Save(VARIANT target) override;
    STDMETHODIMP AddNew() override;
    STDMETHODIMP Update() override;
    STDMETHODIMP get_BOF(VariantBool* before_first) override;
    STDMETHODIMP get_EOF(VariantBool* after_last) override;
    STDMETHODIMP get_AbsolutePosition(LONG* row) override;
    STDMETHODIMP put_AbsolutePosition(LONG row) override { return Move(row); }
    STDMETHODIMP get_ResultCount(LONG* count) override;
    STDMETHODIMP get_RecordCount(LONG* count) override;
    STDMETHODIMP get_FirstPosition(LONG* row) override;
    STDMETHODIMP get_Fields(IDispatch** names) override;
    STDMETHODIMP get_NextRecordset(IDispatch** next) override;
    STDMETHODIMP get_ReadTimes(LONG* count) override;
    STDMETHODIMP get_ReadBytes(double* bytes) override;
    STDMETHODIMP get_WriteTimes(LONG* count) override;
    STDMETHODIMP get_WriteBytes(double* bytes) override;
    STDMETHODIMP get_ExecTime(double* seconds) override;

private:
    enum class Needs { kNothing, kFields, kQuery, kTable };

    STDMETHODIMP InitNew() override { return E_NOTIMPL; }
    STDMETHODIMP Load(IStream* stream) override;
    STDMETHODIMP Save(IStream* stream, BOOL) override;

    // Runs the action under the lock, if the state allows it.
    template <typename Action>
    HRESULT When(Needs needs, const Action& action);

    // These need the lock held.
    HRESULT FindValue(const VARIANT& column, Variant** value);
    void GoTo(int64_t row);

    CriticalSection lock_;
    QueryResult result_;
    ComPtr<CKivStringList> fields_;
    ComPtr<CKivRecordset> next_;
    const ComPtr<CKivDatabase> database_;
    const std::wstring table_;
};

}  // namespace tavrix
