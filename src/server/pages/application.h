#pragma once

#include <string>

#include "server/pages/state_object.h"

namespace tavrix {

// "Application": what all pages of one host share.
class CKivApplication : public StateObject {
public:
    // The System object's lock that is named by the id.
    void Lock();
    void Unlock();

    // Also the name of the session cookie.
    std::string ApplicationID() const { return id_.Get(); }
    void SetApplicationID(std::string id) { id_.Set(std::move(id)); }

private:
    static const DispatchMap kMembers;
    const DispatchMap& members() const override { return kMembers; }

    Guarded<std::string> id_;
};

}  // namespace tavrix
