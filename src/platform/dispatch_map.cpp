#include "platform/dispatch_map.h"

#include "platform/ascii.h"
#include "platform/exception_info.h"
#include "platform/status.h"

namespace tavrix {
namespace {

constexpr std::wstring_view kErrorSource = L"Tavrix";
constexpr WORD kWriteOnlyPropertyCode = 0xF18C;
constexpr WORD kReadOnlyPropertyCode = 0xF18D;

// Fills the first `count` parameters from the positional arguments.
HRESULT ConvertPositional(const MappedFunction& function, size_t count, const DispatchCall& call,
                          InvokeArgs& arguments) {
    static const Variant missing = Variant::Missing();
    for (size_t i = 0; i < count; ++i) {
        const VARTYPE type = function.parameters[i];
        const bool given = i < call.positional_count();
        if (!given && type != VT_VARIANT) return DISP_E_BADPARAMCOUNT;
        RETURN_IF_FAILED(arguments[i].Convert(type, given ? call.positional(i) : missing));
    }
    return S_OK;
}

HRESULT Read(const DispatchEntry& entry, DispatchTarget& target, const DispatchCall& call) {
    const size_t count = entry.read.parameters.size();
    const bool has_surplus = call.positional_count() > count;
    if (has_surplus && entry.is_method) return DISP_E_BADPARAMCOUNT;

    InvokeArgs arguments;
    RETURN_IF_FAILED(ConvertPositional(entry.read, count, call, arguments));
    Variant result = entry.read.call(target, arguments);
    return has_surplus ? call.PassToDefaultMember(result, count) : result.MoveTo(call.result);
}

HRESULT Write(const MappedFunction& setter, DispatchTarget& target, const DispatchCall& call) {
    const size_t index_count = setter.parameters.size() - 1;
    if (!call.has_value() || call.positional_count() > index_count) return DISP_E_BADPARAMCOUNT;

    InvokeArgs arguments;
    RETURN_IF_FAILED(ConvertPositional(setter, index_count, call, arguments));
    RETURN_IF_FAILED(arguments[index_count].Convert(setter.parameters.back(), call.value()));
    setter.call(target, arguments);
    return S_OK;
}

HRESULT Dispatch(const DispatchEntry& entry, DispatchTarget& target, const DispatchCall& call) {
    if (!call.is_put()) {
        if (!entry.read.call) throw DispatchError(L"Unable to read write-only property.", kWriteOnlyPropertyCode);
        return Read(entry, target, call);
    }
    if (entry.is_method) return DISP_E_MEMBERNOTFOUND;
    if (entry.write.call) return Write(entry.write, target, call);
    if (call.positional_count() > entry.read.parameters.size()) return Read(entry, target, call);
    throw DispatchError(L"Unable to write read-only property.", kReadOnlyPropertyCode);
}

HRESULT Report(EXCEPINFO& exception, WORD code, HRESULT status, std::wstring_view description) {
    ClearExceptionTexts(exception);
    exception.wCode = code;
    exception.scode = status;
    SetExceptionText(exception.bstrSource, kErrorSource);
    if (!description.empty()) SetExceptionText(exception.bstrDescription, description);
    return DISP_E_EXCEPTION;
}

}  // namespace

DispatchMap::DispatchMap(std::initializer_list<DispatchEntry> entries) {
    for (const DispatchEntry& entry : entries) {
        if (entry.base) {
            base_ = entry.base;
        } else {
            entries_.push_back(entry);
        }
    }
}

// An id holds the 1-based position in its low word, and in its high word how many bases up the map is.
DISPID DispatchMap::FindId(std::wstring_view name) const {
    WORD level = 0;
    for (const DispatchMap* map = this; map; map = map->base_, ++level) {
        for (size_t i = 0; i < map->entries_.size(); ++i) {
            const DispatchEntry& entry = map->entries_[i];
            if (EqualsNoCase(entry.name, name)) return entry.id != DISPID_UNKNOWN ? entry.id : MAKELONG(i + 1, level);
        }
    }
    return DISPID_UNKNOWN;
}

const DispatchEntry* DispatchMap::FindEntry(DISPID id) const {
    if (id == DISPID_UNKNOWN) return nullptr;
    WORD level = 0;
    for (const DispatchMap* map = this; map; map = map->base_, ++level) {
        const size_t position = LOWORD(id);
        if (HIWORD(id) == level && position >= 1 && position <= map->entries_.size()) {
            return &map->entries_[position - 1];
        }
        const auto fixed = std::ranges::find(map->entries_, id, &DispatchEntry::id);
        if (fixed != map->entries_.end()) return &*fixed;
    }
    return nullptr;
}

HRESULT DispatchMap::Invoke(DispatchTarget& target, DISPID id, const DispatchCall& call) const noexcept {
    const DispatchEntry* entry = FindEntry(id);
    if (!entry) return DISP_E_MEMBERNOTFOUND;
    try {
        return Dispatch(*entry, target, call);
    } catch (const DispatchError& error) {
        return call.exception ? Report(*call.exception, error.code(), S_OK, error.description()) : DISP_E_EXCEPTION;
    } catch (...) {
        const HRESULT status = CaughtStatus();
        // DISP_E_EXCEPTION comes from an inner object that has filled in the record already.
        if (!call.exception || status == DISP_E_EXCEPTION) return status;
        return CatchStatus([&] { return Report(*call.exception, 0, status, SystemMessage(status)); });
    }
}

}  // namespace tavrix
