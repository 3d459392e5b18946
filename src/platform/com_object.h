// IUnknown, written once. A class names its first interface with ComObject and adds further ones with WithFace:
//     class Protocol : public WithFace<ComObject<IInternetProtocol, IInternetProtocolRoot>, IInternetProtocolInfo>
// Objects are made with MakeObject and live on the heap.
#pragma once

#include <atomic>

#include "platform/com_ptr.h"
#include "platform/scope.h"

namespace tavrix {

// Adds a reference and answers the new count, unless the count has reached 0: a dying object is never revived.
inline ULONG AddRefIfAlive(std::atomic<ULONG>& count) {
    ULONG seen = count.load(std::memory_order_relaxed);
    while (seen != 0 && !count.compare_exchange_weak(seen, seen + 1, std::memory_order_relaxed)) {
    }
    return seen == 0 ? 0 : seen + 1;
}

inline ULONG DecrementRef(std::atomic<ULONG>& count) {
    return count.fetch_sub(1, std::memory_order_acq_rel) - 1;
}

template <typename... Interfaces>
bool IsAnyOf(REFIID iid) {
    return ((iid == IidOf<Interfaces>()) || ...);
}

// `Primary` is the object's identity; it also answers for the interfaces `Inherited` that it extends.
template <typename Primary, typename... Inherited>
class ComObject : public Primary, NonCopyable {
public:
    // An interface that the object lacks is E_NOTIMPL throughout the system, not E_NOINTERFACE.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = FindInterface(iid);
        if (!*out) return E_NOTIMPL;
        AddRefIfAlive(references_);
        return S_OK;
    }

    STDMETHODIMP_(ULONG) AddRef() override { return AddRefIfAlive(references_); }

    STDMETHODIMP_(ULONG) Release() override {
        const ULONG remaining = DecrementRef(references_);
        if (remaining == 0) OnFinalRelease();
        return remaining;
    }

    IUnknown* unknown() { return static_cast<Primary*>(this); }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;

    // Whether the caller's reference is the only one.
    bool HasOneReference() const { return references_ == 1; }

    // The face that answers the id, without a reference, or null. An override ends by asking its base.
    virtual void* FindInterface(REFIID iid) {
        return IsAnyOf<IUnknown, Primary, Inherited...>(iid) ? static_cast<Primary*>(this) : nullptr;
    }

    // Destroys the object. Overridden by one that has to die on a particular thread.
    virtual void OnFinalRelease() { delete this; }

private:
    std::atomic<ULONG> references_ = 1;
};

// `Base` with one more face, which shares its identity and count.
template <typename Base, typename Interface, typename... Inherited>
class WithFace : public Base, public Interface {
public:
    using Base::Base;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override { return Base::QueryInterface(iid, out); }
    STDMETHODIMP_(ULONG) AddRef() override { return Base::AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return Base::Release(); }

protected:
    void* FindInterface(REFIID iid) override {
        return IsAnyOf<Interface, Inherited...>(iid) ? static_cast<Interface*>(this) : Base::FindInterface(iid);
    }
};

}  // namespace tavrix
