#include "host/script/error_trace.h"

#include "platform/format.h"

namespace tavrix {

const InterfaceRow kErrorTraceMembers[] = {
    Get<&IErrorTrace::get_Name>(L"Name", 1),  Get<&IErrorTrace::get_StartTime>(L"StartTime", 2),
    Method<&IErrorTrace::Write>(L"Write", 3), Method<&IErrorTrace::ReadAll>(L"ReadAll", 4),
    Method<&IErrorTrace::Clear>(L"Clear", 5),
};

CKivTypeInfo IErrorTrace::type_info(kIid, L"IErrorTrace", kErrorTraceMembers);

CKivErrorTrace::CKivErrorTrace() {
    GetSystemTime(&start_time_);
}

void CKivErrorTrace::WriteLine(std::wstring_view text) {
    SYSTEMTIME now;
    GetSystemTime(&now);
    std::wstring line =
        Widen(Format("%02d-%02d %02d:%02d:%02d ", now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond));
    line.append(text).append(L"\r\n");

    std::lock_guard lock(lock_);
    log_ += line;
}

HRESULT CKivErrorTrace::get_StartTime(Date* time) {
    return SystemTimeToVariantTime(&start_time_, &time->days) ? S_OK : E_FAIL;
}

HRESULT CKivErrorTrace::Write(BSTR text) {
    WriteLine(ViewOf(text));
    return S_OK;
}

HRESULT CKivErrorTrace::ReadAll(BSTR* log) {
    std::lock_guard lock(lock_);
    return ReturnString(log_, log);
}

HRESULT CKivErrorTrace::Clear() {
    std::wstring cleared;
    {
        std::lock_guard lock(lock_);
        cleared.swap(log_);
    }
    WriteLine(L"The log was cleared.");
    return S_OK;
}

}  // namespace tavrix
