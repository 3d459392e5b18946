// Counted references, to COM interfaces and to anything else with AddRef and Release.
#pragma once

#include <concepts>
#include <cstddef>
#include <utility>

#include "platform/win32.h"

namespace tavrix {

// The id of an interface: `kIid` for one of the system's own, else the one the platform declares.
template <typename Interface>
const IID& IidOf() {
    if constexpr (requires { Interface::kIid; }) {
        return Interface::kIid;
    } else {
        return __uuidof(Interface);
    }
}

// The compiler's headers don't tie this interface to its id.
template <>
inline const IID& IidOf<IObjectSafety>() {
    return IID_IObjectSafety;
}

template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a reference of its own.
    ComPtr(T* object) : object_(object) {
        if (object_) object_->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.object_) {}
    ComPtr(ComPtr&& other) noexcept : object_(other.Detach()) {}
    template <typename U>
    requires std::convertible_to<U*, T*> ComPtr(ComPtr<U> other)
    noexcept : object_(other.Detach()) {}
    ~ComPtr() { Reset(); }

    // The old object is released only after the pointer has changed, so its destructor never finds itself here.
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }

    // Takes over the caller's reference.
    static ComPtr Adopt(T* object) {
        ComPtr result;
        result.object_ = object;
        return result;
    }

    explicit operator bool() const { return object_ != nullptr; }
    bool operator==(const ComPtr&) const = default;
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    T* get() const { return object_; }

    // For a function that answers a reference through a pointer.
    T** Put() {
        Reset();
        return &object_;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }

    [[nodiscard]] T* Detach() { return std::exchange(object_, nullptr); }

    // Answers a new reference through a member's out-parameter.
    template <typename U>
    HRESULT CopyTo(U** out) const {
        if (!out) return E_POINTER;
        *out = ComPtr(*this).Detach();
        return S_OK;
    }

    void Reset() {
        if (T* old = Detach()) old->Release();
    }

private:
    T* object_ = nullptr;
};

// A new object, whose count starts at 1.
template <typename T, typename... Arguments>
ComPtr<T> MakeObject(Arguments&&... arguments) {
    return ComPtr<T>::Adopt(new T(std::forward<Arguments>(arguments)...));
}

// Asks an object, which may be null, for an interface.
template <typename Interface, typename Object>
HRESULT Query(Object* object, ComPtr<Interface>* out) {
    return object ? object->QueryInterface(IidOf<Interface>(), out->PutVoid()) : E_POINTER;
}

// The same where the reason doesn't matter: null when the object lacks the interface.
template <typename Interface, typename Object>
ComPtr<Interface> TryQuery(Object* object) {
    ComPtr<Interface> face;
    Query(object, &face);
    return face;
}

}  // namespace tavrix
