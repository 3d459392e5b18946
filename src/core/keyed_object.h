#pragma once

#include "core/enumerator.h"
#include "core/no_case_map.h"
#include "core/object_base.h"
#include "platform/lock.h"

namespace tavrix {

// A script object that lists values by name, in the order they came. Any thread may call.
template <typename Interface, typename Value>
class KeyedObject : public Scriptable<Interface> {
public:
    STDMETHODIMP get__NewEnum(IUnknown** enumerator) override {
        return MakeEnumerator(this, &KeyedObject::KeyAt).CopyTo(enumerator);
    }

    STDMETHODIMP get_Count(LONG* count) override {
        ScopedLock lock(lock_);
        *count = static_cast<LONG>(entries_.size());
        return S_OK;
    }

    STDMETHODIMP get_Key(VARIANT key, VARIANT* name) override {
        ScopedLock lock(lock_);
        return entries_.GetKey(key, name);
    }

    STDMETHODIMP get_Items(VARIANT* items) override {
        ScopedLock lock(lock_);
        return entries_.Items().MoveTo(items);
    }

    STDMETHODIMP get_Keys(VARIANT* keys) override {
        ScopedLock lock(lock_);
        return entries_.Keys().MoveTo(keys);
    }

protected:
    mutable CriticalSection lock_;
    KeyedCollection<Value> entries_;

private:
    std::optional<Variant> KeyAt(size_t position) const {
        ScopedLock lock(lock_);
        return entries_.KeyAt(position);
    }
};

}  // namespace tavrix
