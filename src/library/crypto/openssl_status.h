#pragma once

#include <openssl/err.h>

#include "platform/win32.h"

namespace tavrix {

// S_OK for a positive result of an OpenSSL call, else `failure`. A failure also empties the thread's error queue, where
// the next TLS call on this thread would take it for its own.
inline HRESULT OpenSslStatus(int result, HRESULT failure = E_FAIL) {
    if (result > 0) return S_OK;
    ERR_clear_error();
    return failure;
}

}  // namespace tavrix
