#pragma once

#include <functional>

#include "platform/com_object.h"

namespace tavrix {

// The class factory of every class of the system. None of them can be aggregated.
class CKivClassFactory : public ComObject<IClassFactory> {
public:
    // Answers a new object, or null for CO_E_CLASSSTRING. It may throw.
    using Creator = std::function<ComPtr<IUnknown>()>;

    explicit CKivClassFactory(Creator create) : create_(std::move(create)) {}

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

private:
    Creator create_;
};

// The Creator of a class with a default constructor.
template <typename Class>
ComPtr<IUnknown> CreateObjectOf() {
    return MakeObject<Class>()->unknown();
}

}  // namespace tavrix
