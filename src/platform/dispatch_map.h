// Dispatch maps: script members with plain C++ signatures, which report failure by throwing.
//
//     const DispatchMap CKivExample::kMembers = {
//         Property<&CKivExample::Item, &CKivExample::SetItem>(L"Item").WithId(DISPID_VALUE),
//         Property<&CKivExample::Count>(L"Count"),
//         Property<nullptr, &CKivExample::SetStatus>(L"Status"),
//         Field<&CKivExample::timeout_>(L"Timeout"),
//         Method<&CKivExample::Close>(L"Close"),
//     };
//
// A parameter has one of the types in invoke_arg.h. `const VARIANT&` may be left out by the script, and then arrives as
// missing; references to variants are already followed. A result is void or anything a Variant can be made from.
// Arguments beyond those of a property go to the default member of the object it answers, in a put as well.
#pragma once

#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "platform/com_object.h"
#include "platform/invoke_arg.h"

namespace tavrix {

class DispatchMap;

// The base of every class that has a dispatch map. Classes derive from it through CKivSafeObject.
class DispatchTarget : public ComObject<IDispatch> {
public:
    IDispatch* dispatch() { return this; }

protected:
    virtual const DispatchMap& members() const = 0;
};

// One C++ function behind a script member.
struct MappedFunction {
    std::span<const VARTYPE> parameters;
    Variant (*call)(DispatchTarget& target, const InvokeArgs& arguments) = nullptr;
};

struct DispatchEntry {
    std::wstring_view name;
    bool is_method = false;
    MappedFunction read{};   // The method, or the property's getter.
    MappedFunction write{};  // The property's setter; the value is its last parameter.
    DISPID id = DISPID_UNKNOWN;
    const DispatchMap* base = nullptr;

    // A fixed member id, in place of the one that follows from the position in the map.
    DispatchEntry WithId(DISPID fixed_id) const { return {name, is_method, read, write, fixed_id}; }
};

// Immutable, so any thread may use it.
class DispatchMap {
public:
    DispatchMap(std::initializer_list<DispatchEntry> entries);

    // DISPID_UNKNOWN for a name that no member has, in any case.
    DISPID FindId(std::wstring_view name) const;

    // Exceptions end here, as script errors in the call's exception record.
    HRESULT Invoke(DispatchTarget& target, DISPID id, const DispatchCall& call) const noexcept;

private:
    const DispatchEntry* FindEntry(DISPID id) const;

    const DispatchMap* base_ = nullptr;
    std::vector<DispatchEntry> entries_;
};

namespace detail {

template <typename Member>
struct ClassOfMember;

template <typename Class, typename Type>
struct ClassOfMember<Type Class::*> {
    using type = Class;
};

template <auto Member>
concept MapMember = std::derived_from<typename ClassOfMember<decltype(Member)>::type, DispatchTarget>;

template <auto Member, typename Class, typename Result, typename... Parameters>
struct MapThunk {
    static_assert(sizeof...(Parameters) <= kMaxParameters);
    static constexpr std::array<VARTYPE, sizeof...(Parameters)> kParameters{ParameterTraits<Parameters>::kType...};

    static Variant Call(DispatchTarget& target, const InvokeArgs& arguments) {
        return Apply(static_cast<Class&>(target), arguments, std::index_sequence_for<Parameters...>());
    }

    template <size_t... I>
    static Variant Apply(Class& object, [[maybe_unused]] const InvokeArgs& arguments, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<Result>) {
            (object.*Member)(ParameterTraits<Parameters>::From(arguments[I].GetValue())...);
            return {};
        } else {
            return Variant((object.*Member)(ParameterTraits<Parameters>::From(arguments[I].GetValue())...));
        }
    }
};

template <auto Member, typename Class, typename Result, typename... Parameters>
MapThunk<Member, Class, Result, Parameters...> ThunkFor(Result (Class::*)(Parameters...));

template <auto Member, typename Class, typename Result, typename... Parameters>
MapThunk<Member, Class, Result, Parameters...> ThunkFor(Result (Class::*)(Parameters...) const);

template <auto Member>
MappedFunction MapFunction() {
    if constexpr (std::is_null_pointer_v<decltype(Member)>) {
        return {};
    } else {
        using Thunk = decltype(ThunkFor<Member>(Member));
        return {Thunk::kParameters, Thunk::Call};
    }
}

// A field is read and written as its own type, or as the type that its atomic holds.
template <typename T>
T ValueOfField(const T&);

template <typename T>
T ValueOfField(const std::atomic<T>&);

template <auto Member>
struct FieldThunk {
    using Class = typename ClassOfMember<decltype(Member)>::type;
    using Value = decltype(ValueOfField(std::declval<Class&>().*Member));
    static constexpr std::array<VARTYPE, 1> kValueType{AutomationType<Value>::kType};

    static Variant Read(DispatchTarget& target, const InvokeArgs&) {
        return Variant(static_cast<Value>(static_cast<Class&>(target).*Member));
    }

    static Variant Write(DispatchTarget& target, const InvokeArgs& arguments) {
        static_cast<Class&>(target).*Member = AutomationType<Value>::From(arguments[0].GetValue());
        return {};
    }
};

}  // namespace detail

// The first entry of a derived class's map: its object also has the members of this one.
inline DispatchEntry Extends(const DispatchMap& base) {
    return {.name = {}, .base = &base};
}

template <auto Member>
requires detail::MapMember<Member> DispatchEntry Method(std::wstring_view name) {
    return {.name = name, .is_method = true, .read = detail::MapFunction<Member>()};
}

// Either function may be nullptr.
template <auto Getter, auto Setter = nullptr>
DispatchEntry Property(std::wstring_view name) {
    return {.name = name, .read = detail::MapFunction<Getter>(), .write = detail::MapFunction<Setter>()};
}

// A property that is nothing but a data member, which may be atomic.
template <auto Member>
DispatchEntry Field(std::wstring_view name) {
    using Thunk = detail::FieldThunk<Member>;
    return {.name = name, .read = {{}, Thunk::Read}, .write = {Thunk::kValueType, Thunk::Write}};
}

}  // namespace tavrix
