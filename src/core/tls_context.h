#pragma once

#include <openssl/ssl.h>

#include <memory>
#include <string>

#include "platform/lock.h"
#include "platform/unique_handle.h"

namespace tavrix {

// Freeing a session sends no close notification, and leaves its socket open.
using TlsSession = UniqueResource<SSL*, SSL_free>;

// The key, certificate and session cache that a group of TLS connections share. Any thread may call. OpenSSL is not
// touched before the first call, so a context that is never used costs nothing.
class TlsContext : NonCopyable {
public:
    // Makes OpenSSL's context now rather than at the first call. False when OpenSSL can't.
    bool Prepare();

    // Both files are PEM; the certificate may be followed by its chain. A failure changes nothing.
    bool LoadKey(const std::string& key_file, const std::string& certificate_file);

    // In seconds.
    LONG SessionTimeout();
    void SetSessionTimeout(LONG seconds);

    // The two sides of the handshake, on a connected blocking socket. A failure answers no session.
    TlsSession Accept(SOCKET socket);
    // A server's session over the socket that has yet to shake hands, for a handshake in steps; or none.
    TlsSession NewServerSession(SOCKET socket);
    // The peer must have a certificate for `host`, a name or a dotted address, that leads to a root in the platform's
    // store or in the file that the environment variable SSL_CERT_FILE names.
    TlsSession Connect(SOCKET socket, const std::string& host);

private:
    SSL_CTX* Get();
    TlsSession NewSession(SOCKET socket);
    void TrustRoots();

    CriticalSection lock_;
    UniqueResource<SSL_CTX*, SSL_CTX_free> context_;
    bool roots_loaded_ = false;
};

// The context of every socket that belongs to no server: made at start-up, freed at shut-down, null before and after.
std::shared_ptr<TlsContext> ClientTlsContext();
void SetClientTlsContext(std::shared_ptr<TlsContext> context);

}  // namespace tavrix
