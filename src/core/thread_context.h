#pragma once

#include <array>
#include <cstdint>

#include "platform/win32.h"

namespace tavrix {

class CallGate;
class CKivDatabase;
class CKivObjectBase;
class CKivScriptSite;
class CKivWindow;
class HttpExchange;
class PersistedObjects;
class ThreadStorage;

// What a thread's current operation needs without passing it through every call. Every thread has one, all zero at its
// start, and touches only its own. Nothing in it is owned: whoever sets a pointer restores it, usually with a
// ScopedValue. The thread's code page lives beside the conversions that use it, in platform/text.h.
struct ThreadContext {
    bool in_file_hook;
    HttpExchange* http_exchange;  // While a page runs.
    std::array<char, 32> name;
    CKivScriptSite* script_site;
    CKivScriptSite* transaction_site;
    CallGate* call_gate;
    EXCEPINFO* pending_error;  // Of the automation call in progress.
    ThreadStorage* storage;
    CKivWindow* modal_window;
    PersistedObjects* persisted_objects;
    unsigned persist_depth;
    uint16_t persist_flags;
    int64_t database_lock_wait;  // A limit in milliseconds until the first wait, then a deadline in file-time units.
    CKivDatabase* database;
    unsigned destruction_depth;
    CKivObjectBase* postponed_objects;  // The first of those that wait to be destroyed.
};

ThreadContext& CurrentThread();

}  // namespace tavrix
