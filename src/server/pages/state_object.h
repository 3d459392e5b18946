#pragma once

#include "core/safe_object.h"
#include "system/collections/variant_dictionary.h"

namespace tavrix {

// What Application and Session have in common: values by name, which any threads may share.
class StateObject : public CKivSafeObject {
public:
    Variant Item(const VARIANT& key) const { return contents_->Item(key); }
    void SetItem(const VARIANT& key, const VARIANT& value) { ThrowIfFailed(contents_->put_Item(key, value)); }
    const ComPtr<CKivVariantDictionary>& Contents() const { return contents_; }
    ComPtr<IUnknown> NewEnum() const { return contents_->NewEnum(); }

private:
    const ComPtr<CKivVariantDictionary> contents_ = MakeObject<CKivVariantDictionary>(ArrayMode::kOff);
};

}  // namespace tavrix
