#include "core/type_info.h"

#include <algorithm>

#include "core/script_error.h"
#include "platform/ascii.h"
#include "platform/exception_info.h"
#include "platform/status.h"

namespace tavrix {
namespace {

constexpr WORD kReportedFunctionCount = 256;
constexpr WORD kDispatchSlotCount = 7;

uint32_t HashName(std::wstring_view name) {
    uint32_t hash = 0;
    for (const wchar_t c : name) hash = hash * 33 + ToLowerAscii(c);
    return hash;
}

// Among the rows of one member, the higher rank takes the call; 0 never does. A put falls to the getter last, which may
// pass it on to the object it answers.
int Rank(INVOKEKIND kind, WORD flags) {
    switch (kind) {
        case INVOKE_PROPERTYPUTREF:
            return flags & DISPATCH_PROPERTYPUTREF ? 3 : 0;
        case INVOKE_PROPERTYPUT:
            return flags & DISPATCH_PROPERTYPUT ? 2 : 0;
        default:
            return 1;
    }
}

}  // namespace

CKivTypeInfo::Member::Member(InterfaceRow member_row)
    : row(std::move(member_row)), name_hash(HashName(row.name)), description{} {
    for (const Variant& value : row.defaults) default_descriptions.push_back({sizeof(PARAMDESCEX), value});

    for (size_t i = 0; i < row.parameters.size(); ++i) {
        ELEMDESC& parameter = parameter_descriptions.emplace_back();
        parameter.tdesc.vt = row.parameters[i];
        parameter.paramdesc.wParamFlags = PARAMFLAG_FIN;
        if (i < row.required_count() || i >= row.positional_count()) continue;

        parameter.paramdesc.wParamFlags |= PARAMFLAG_FOPT;
        PARAMDESCEX& fallback = default_descriptions[i - row.required_count()];
        if (IsMissing(fallback.varDefaultValue)) continue;
        parameter.paramdesc.wParamFlags |= PARAMFLAG_FHASDEFAULT;
        parameter.paramdesc.pparamdescex = &fallback;
    }

    description.memid = row.id;
    description.lprgelemdescParam = parameter_descriptions.data();
    description.funckind = FUNC_DISPATCH;
    description.invkind = row.kind;
    description.callconv = CC_STDCALL;
    description.cParams = static_cast<SHORT>(row.parameters.size());
    description.cParamsOpt = static_cast<SHORT>(row.defaults.size());
    description.oVft = row.vtable_offset;
    description.elemdescFunc.tdesc.vt = row.result_type;
}

CKivTypeInfo::CKivTypeInfo(REFIID iid, std::wstring name, std::span<const InterfaceRow> rows, CKivTypeInfo* base)
    : name_(std::move(name)), base_(base) {
    members_.reserve(rows.size());
    for (const InterfaceRow& row : rows) members_.emplace_back(row);

    attributes_.guid = iid;
    attributes_.memidConstructor = MEMBERID_NIL;
    attributes_.memidDestructor = MEMBERID_NIL;
    attributes_.cbSizeInstance = sizeof(void*);
    attributes_.typekind = TKIND_DISPATCH;
    attributes_.cFuncs = kReportedFunctionCount;
    attributes_.cImplTypes = 1;
    attributes_.cbSizeVft = kDispatchSlotCount * sizeof(void*);
    attributes_.cbAlignment = alignof(void*);
    attributes_.wTypeFlags = TYPEFLAG_FDISPATCHABLE | TYPEFLAG_FDUAL;
}

HRESULT CKivTypeInfo::GetTypeAttr(TYPEATTR** attributes) {
    if (!attributes) return E_POINTER;
    *attributes = &attributes_;
    return S_OK;
}

HRESULT CKivTypeInfo::GetFuncDesc(UINT index, FUNCDESC** description) {
    if (!description) return E_POINTER;
    if (index >= members_.size()) {
        return base_ ? base_->GetFuncDesc(index - members_.size(), description) : DISP_E_MEMBERNOTFOUND;
    }
    *description = &members_[index].description;
    return S_OK;
}

HRESULT CKivTypeInfo::GetNames(MEMBERID id, BSTR* names, UINT capacity, UINT* count) {
    if (!names) return E_POINTER;
    if (capacity == 0) return E_INVALIDARG;
    const auto member = std::ranges::find(members_, id, [](const Member& m) { return m.row.id; });
    if (member == members_.end()) return base_ ? base_->GetNames(id, names, capacity, count) : DISP_E_MEMBERNOTFOUND;
    if (count) *count = 1;
    return ReturnString(member->row.name, names);
}

HRESULT CKivTypeInfo::GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) {
    if (!names || !ids) return E_POINTER;
    HRESULT status = S_OK;
    for (UINT i = 0; i < count; ++i) {
        const std::wstring_view name = names[i];
        const uint32_t hash = HashName(name);
        const auto member = std::ranges::find_if(
            members_, [&](const Member& m) { return m.name_hash == hash && EqualsNoCase(m.row.name, name); });
        if (member != members_.end()) {
            ids[i] = member->row.id;
        } else {
            status = base_ ? base_->GetIDsOfNames(names + i, count - i, ids + i) : DISP_E_UNKNOWNNAME;
        }
    }
    return status;
}

HRESULT CKivTypeInfo::GetDocumentation(MEMBERID, BSTR* name, BSTR*, DWORD*, BSTR*) {
    return name ? ReturnString(name_, name) : S_OK;
}

HRESULT CKivTypeInfo::Invoke(void* face, MEMBERID id, WORD flags, DISPPARAMS* arguments, VARIANT* result,
                             EXCEPINFO* exception, UINT* argument_error) {
    if (!face || !arguments) return E_POINTER;
    const HRESULT status = CatchStatus([&] {
        const PendingErrorScope scope(exception);
        EXCEPINFO* pending = CurrentThread().pending_error;
        HRESULT answer;
        try {
            answer = Dispatch(face, id, {flags, *arguments, result, pending});
        } catch (const DispatchError& error) {
            answer = RaiseScriptError(error.description());
        } catch (...) {
            answer = CaughtStatus();
        }
        return pending ? DescribeFailure(answer, *pending) : answer;
    });
    if (status != DISP_E_MEMBERNOTFOUND || !base_) return status;

    ComPtr<IUnknown> base_face;
    RETURN_IF_FAILED(static_cast<IUnknown*>(face)->QueryInterface(base_->attributes_.guid, base_face.PutVoid()));
    return base_->Invoke(base_face.get(), id, flags, arguments, result, exception, argument_error);
}

HRESULT CKivTypeInfo::Dispatch(void* face, MEMBERID id, const DispatchCall& call) const {
    const InterfaceRow* row = FindRow(id, call.flags);
    return row ? row->Invoke(face, call) : DISP_E_MEMBERNOTFOUND;
}

const InterfaceRow* CKivTypeInfo::FindRow(MEMBERID id, WORD flags) const {
    const InterfaceRow* best = nullptr;
    int best_rank = 0;
    for (const Member& member : members_) {
        const int rank = member.row.id == id ? Rank(member.row.kind, flags) : 0;
        if (rank <= best_rank) continue;
        best = &member.row;
        best_rank = rank;
    }
    return best;
}

HRESULT CKivTypeInfo::DescribeFailure(HRESULT status, EXCEPINFO& pending) const {
    if (status != DISP_E_EXCEPTION) {
        ClearExceptionTexts(pending);
        if (!IsWin32Failure(status)) return status;
        pending.wCode = 0;
        pending.scode = status;
        SetExceptionText(pending.bstrDescription, SystemMessage(status));
    }
    if (ViewOf(pending.bstrSource).empty()) SetExceptionText(pending.bstrSource, name_);
    return DISP_E_EXCEPTION;
}

}  // namespace tavrix
