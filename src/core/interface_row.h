// The members of a script interface, one row each. Everything but the name, the id and the defaults is deduced from
// the signature:
//
//     Get<&IExample::get_Name>(L"Name", 1),                       // HRESULT get_Name(BSTR* name)
//     Put<&IExample::put_Name>(L"Name", 1),                       // HRESULT put_Name(BSTR name)
//     Method<&IExample::Open>(L"Open", 2, Default(1), Optional()) // HRESULT Open(BSTR path, short mode, VARIANT extra)
//
// A parameter has one of the automation types in invoke_arg.h: use VariantBool and Date, not VARIANT_BOOL and DATE. A
// last parameter that points to one of them is the result, and starts out zero. Defaults belong to the last parameters
// before the result or a put's value. A member may throw; its caller sees the status or the text.
#pragma once

#include <bit>
#include <span>
#include <tuple>
#include <vector>

#include "platform/dispatch_map.h"
#include "platform/invoke_arg.h"

namespace tavrix {

struct InterfaceRow {
    // `face` points to the interface that declares the member.
    using Call = HRESULT (*)(void* face, const InvokeArgs& arguments, VARIANT* result);

    std::wstring name;
    DISPID id;
    INVOKEKIND kind;
    std::span<const VARTYPE> parameters;  // Without the result; with a put's value.
    std::vector<Variant> defaults;
    VARTYPE result_type;  // VT_VOID for none.
    short vtable_offset;
    Call call;
    bool passes_puts = false;

    bool is_put() const { return kind == INVOKE_PROPERTYPUT || kind == INVOKE_PROPERTYPUTREF; }
    size_t positional_count() const { return parameters.size() - is_put(); }
    size_t required_count() const { return positional_count() - defaults.size(); }

    // For a Get without a Put: `collection("a") = 1` assigns to the default member of the object that it answers.
    InterfaceRow PassingPuts() && {
        passes_puts = true;
        return std::move(*this);
    }

    // Counts and converts the arguments, calls the member and delivers its result.
    HRESULT Invoke(void* face, const DispatchCall& call) const;
};

// A parameter that may be left out, and then has this value.
template <typename T>
Variant Default(T value) {
    return Variant(value);
}

// A VARIANT parameter that may be left out, and then arrives as missing.
inline Variant Optional() {
    return Variant::Missing();
}

namespace detail {

template <typename T>
concept ResultPointer = std::is_pointer_v<T> && requires {
    AutomationType<std::remove_pointer_t<T>>::kType;
};

template <typename... Parameters>
constexpr VARTYPE ResultTypeOf() {
    using Last = std::tuple_element_t<sizeof...(Parameters), std::tuple<void, Parameters...>>;
    if constexpr (ResultPointer<Last>) {
        return AutomationType<std::remove_pointer_t<Last>>::kType;
    } else {
        return VT_VOID;
    }
}

template <typename Parameter>
constexpr VARTYPE ParameterTypeOf() {
    if constexpr (ResultPointer<Parameter>) {
        return VT_VOID;
    } else {
        return AutomationType<Parameter>::kType;
    }
}

template <typename Parameter>
Parameter Bind(const InvokeArg& argument, VARIANT* result) {
    if constexpr (std::is_same_v<Parameter, VARIANT*>) {
        return result;
    } else if constexpr (ResultPointer<Parameter>) {
        return reinterpret_cast<Parameter>(&result->llVal);
    } else {
        return AutomationType<Parameter>::From(argument.GetValue());
    }
}

template <auto Member, typename Interface, typename... Parameters>
InterfaceRow MakeRow(HRESULT (STDMETHODCALLTYPE Interface::*)(Parameters...), std::wstring_view name, DISPID id,
                     INVOKEKIND kind, std::vector<Variant> defaults) {
    static_assert(sizeof...(Parameters) <= kMaxParameters);
    static constexpr std::array<VARTYPE, sizeof...(Parameters)> kTypes{ParameterTypeOf<Parameters>()...};
    constexpr VARTYPE kResultType = ResultTypeOf<Parameters...>();

    const InterfaceRow::Call call = [](void* face, const InvokeArgs& arguments, VARIANT* result) {
        return [&]<size_t... I>(std::index_sequence<I...>) {
            return (static_cast<Interface*>(face)->*Member)(Bind<Parameters>(arguments[I], result)...);
        }
        (std::index_sequence_for<Parameters...>());
    };
    // A pointer to a virtual member begins with its offset in the table, plus one.
    const auto vtable_offset = static_cast<short>(std::bit_cast<std::array<intptr_t, 2>>(Member)[0] - 1);
    const auto parameters = std::span<const VARTYPE>(kTypes).first(kTypes.size() - (kResultType != VT_VOID));
    return {std::wstring(name), id, kind, parameters, std::move(defaults), kResultType, vtable_offset, call};
}

}  // namespace detail

// Arguments beyond its own go to the default member of the object it answers.
template <auto Member, std::same_as<Variant>... Defaults>
requires(!detail::MapMember<Member>) InterfaceRow Method(std::wstring_view name, DISPID id, Defaults... defaults) {
    return detail::MakeRow<Member>(Member, name, id, INVOKE_FUNC, {std::move(defaults)...});
}

// Arguments beyond its own go to the default member of the object it answers, in a put as well.
template <auto Member, std::same_as<Variant>... Defaults>
InterfaceRow Get(std::wstring_view name, DISPID id, Defaults... defaults) {
    return detail::MakeRow<Member>(Member, name, id, INVOKE_PROPERTYGET, {std::move(defaults)...});
}

// An object assigned to a VARIANT arrives as its default value.
template <auto Member, std::same_as<Variant>... Defaults>
InterfaceRow Put(std::wstring_view name, DISPID id, Defaults... defaults) {
    return detail::MakeRow<Member>(Member, name, id, INVOKE_PROPERTYPUT, {std::move(defaults)...});
}

// An object arrives as it is.
template <auto Member, std::same_as<Variant>... Defaults>
InterfaceRow PutRef(std::wstring_view name, DISPID id, Defaults... defaults) {
    return detail::MakeRow<Member>(Member, name, id, INVOKE_PROPERTYPUTREF, {std::move(defaults)...});
}

}  // namespace tavrix
