/*
 * Keeps named counters that scripts read and advance, and also makes GUID strings. get_Item
 * returns a counter's present value and moves the stored one on through Advance, which adds in the
 * counter's own variant type. The methods that touch the map hold lock_ while they do, so reading
 * and advancing are one step for other threads.
 */
#include "library/identity.h"

#include "core/enumerator.h"
#include "core/variant_record.h"

namespace tavrix {
namespace {

// The engines' error 457.
constexpr HRESULT kKeyExists = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 457);
// A currency value is an integer that counts ten-thousandths, so a step of 2 adds 20000.
constexpr uint64_t kCurrencyScale = 10000;

HRESULT AdvanceDecimal(Variant& counter, ULONG step) {
    DECIMAL amount;
    // A separate result leaves the counter as it was when the addition overflows.
    DECIMAL sum;
    RETURN_IF_FAILED(VarDecFromUI4(step, &amount));
    RETURN_IF_FAILED(VarDecAdd(&counter.decVal, &amount, &sum));
    counter.decVal = sum;
    // The DECIMAL covers the whole variant, type field included, so the assignment above has
    // overwritten the type.
    counter.vt = VT_DECIMAL;
    return S_OK;
}

HRESULT Advance(Variant& counter, ULONG step) {
    switch (counter.vt) {
        case VT_DECIMAL:
            return AdvanceDecimal(counter, step);
        case VT_R4:
            counter.fltVal += static_cast<float>(step);
            break;
        case VT_R8:
        case VT_DATE:
            // A date counts days, so a step of 1 leads to the next day.
            counter.dblVal += step;
            break;
        case VT_CY:
            counter.ullVal += step * kCurrencyScale;
            break;
        default:
            // An integer of any width is the low end of this field, and so wraps within its own.
            counter.ullVal += step;
    }
    return S_OK;
}

}  // namespace

const InterfaceRow kIdentityMembers[] = {
    Get<&IIdentity::get_Item>(L"Item", DISPID_VALUE, Default(1)),
    Get<&IIdentity::get__NewEnum>(L"_NewEnum", DISPID_NEWENUM),
    Get<&IIdentity::get_Items>(L"Items", 3),
    Get<&IIdentity::get_Keys>(L"Keys", 4),
    Method<&IIdentity::Add>(L"Add", 5),
    Method<&IIdentity::Exists>(L"Exists", 6),
    Method<&IIdentity::GenGUIDString>(L"GenGUIDString", 7),
};

CKivTypeInfo IIdentity::type_info(kIid, L"IIdentity", kIdentityMembers);

HRESULT CKivIdentity::get_Item(BSTR name, LONG step, VARIANT* value) {
    ScopedLock lock(lock_);
    auto* counter = counters_.Find(ViewOf(name));
    // An unknown name is no error, and value is left as it came.
    if (!counter) return S_OK;
    // Copied before advancing, so the first read returns the start value: from 5 with step 2 the
    // caller gets 5 and the counter holds 7.
    Variant current = counter->second;
    // A negative step counts as 1, while zero reads without advancing. If this fails, no value is
    // handed out.
    RETURN_IF_FAILED(Advance(counter->second, step < 0 ? 1 : step));
    return current.MoveTo(value);
}

HRESULT CKivIdentity::get__NewEnum(IUnknown** enumerator) {
    // The enumerator asks NameAt for one name at a time, so the lock is not held between names and
    // the counters may change meanwhile.
    return MakeEnumerator(this, &CKivIdentity::NameAt).CopyTo(enumerator);
}

HRESULT CKivIdentity::get_Items(VARIANT* values) {
    ScopedLock lock(lock_);
    return counters_.Items().MoveTo(values);
}

HRESULT CKivIdentity::get_Keys(VARIANT* names) {
    ScopedLock lock(lock_);
    return counters_.Keys().MoveTo(names);
}

HRESULT CKivIdentity::Add(BSTR name, VARIANT start) {
    // Advance adds to the raw value field of any type it does not list, so unsuitable types must
    // be turned away before they become counters.
    if (VariantValueSize(start.vt) == 0) return DISP_E_TYPEMISMATCH;
    ScopedLock lock(lock_);
    // Checked under the same lock as the insertion, so of two threads adding one name only the
    // first succeeds, and its counter is not reset.
    if (counters_.Find(ViewOf(name))) return kKeyExists;
    counters_.SetAt(ViewOf(name)) = Variant(start);
    return S_OK;
}

HRESULT CKivIdentity::Exists(BSTR name, VariantBool* exists) {
    ScopedLock lock(lock_);
    *exists = ToVariantBool(counters_.Find(ViewOf(name)) != nullptr);
    return S_OK;
}

HRESULT CKivIdentity::GenGUIDString(BSTR* text) {
    GUID guid;
    RETURN_IF_FAILED(CoCreateGuid(&guid));
    // StringFromCLSID allocates the text as task memory, which this owner releases after the copy
    // for the caller is made.
    UniqueTaskMemory<wchar_t> formatted;
    RETURN_IF_FAILED(StringFromCLSID(guid, formatted.Put()));
    return ReturnString(formatted.get(), text);
}

std::optional<Variant> CKivIdentity::NameAt(size_t position) const {
    ScopedLock lock(lock_);
    return counters_.KeyAt(position);
}

}  // namespace tavrix
