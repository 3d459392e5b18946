#pragma once

#include "core/dictionary.h"

namespace tavrix {

// The base of the servers and hosts: `server("name")` and `server.Contents` reach a dictionary of the script's values.
// A derived class begins its map with Extends(CKivContents::kMembers).
class CKivContents : public CKivSafeObject {
public:
    Variant Item(const VARIANT& key) const { return contents_->Item(key); }
    void SetItem(const VARIANT& key, const VARIANT& value) { contents_->SetItem(key, value); }
    const ComPtr<CKivDictionary>& Contents() const { return contents_; }
    ComPtr<IUnknown> NewEnum() const { return contents_->NewEnum(); }

protected:
    static const DispatchMap kMembers;
    const DispatchMap& members() const override { return kMembers; }

private:
    const ComPtr<CKivDictionary> contents_ = MakeObject<CKivDictionary>();
};

}  // namespace tavrix
