#pragma once

namespace tavrix {

class CKivHttpContext;
class CKivHttpHost;
class CKivHttpSession;

// What an event's script can see beside "Application".
struct EventScope {
    CKivHttpContext* page = nullptr;  // Its objects take the place of "Server".
    CKivHttpSession* session = nullptr;
    bool shows_host = false;
};

// Loads the host's events file afresh and calls one of its functions. Whatever is missing or fails goes unreported.
void FireEvent(CKivHttpHost& host, const wchar_t* name, const EventScope& scope) noexcept;

}  // namespace tavrix
