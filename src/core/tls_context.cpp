#include "core/tls_context.h"

#include <openssl/err.h>
#include <wincrypt.h>

#include <cstdlib>

#include "platform/sockets.h"

namespace tavrix {
namespace {

using UniqueContext = UniqueResource<SSL_CTX*, SSL_CTX_free>;

void CloseCertificateStore(HCERTSTORE store) {
    CertCloseStore(store, 0);
}

// Failures are reported as results, so what they queued would only mislead the thread's next user of OpenSSL.
auto ForgetErrorsOnExit() {
    return ScopeExit(ERR_clear_error);
}

Guarded<std::shared_ptr<TlsContext>> client_context;

UniqueContext NewContext() {
    UniqueContext context(SSL_CTX_new(TLS_method()));
    if (!context) throw StatusError(E_FAIL);
    SSL_CTX_set_options(context.get(), SSL_OP_ALL);
    SSL_CTX_set_session_cache_mode(context.get(), SSL_SESS_CACHE_BOTH);
    // Without a callback, an enciphered key file would wait for a password on the console.
    SSL_CTX_set_default_passwd_cb(context.get(), [](char*, int, int, void*) { return -1; });
    return context;
}

void AddPlatformRoots(X509_STORE* trusted) {
    const UniqueResource<HCERTSTORE, CloseCertificateStore> roots(CertOpenSystemStoreA(0, "ROOT"));
    if (!roots) return;
    for (PCCERT_CONTEXT root = nullptr; (root = CertEnumCertificatesInStore(roots.get(), root));) {
        const unsigned char* encoded = root->pbCertEncoded;
        const UniqueResource<X509*, X509_free> certificate(d2i_X509(nullptr, &encoded, root->cbCertEncoded));
        if (certificate) X509_STORE_add_cert(trusted, certificate.get());
    }
}

bool ExpectPeer(SSL* session, const std::string& host) {
    SSL_set_verify(session, SSL_VERIFY_PEER, nullptr);
    if (const auto address = ParseAddress(host)) {
        return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(session), FormatAddress(*address).c_str());
    }
    // To OpenSSL an empty name means that any will do, and a leading dot that any in the domain will.
    if (host.empty() || host.starts_with('.')) return false;
    return SSL_set1_host(session, host.c_str()) && SSL_set_tlsext_host_name(session, host.c_str());
}

}  // namespace

bool TlsContext::Prepare() {
    ScopedLock lock(lock_);
    return SUCCEEDED(CatchStatus([&] {
        Get();
        return S_OK;
    }));
}

bool TlsContext::LoadKey(const std::string& key_file, const std::string& certificate_file) {
    const UniqueContext trial = NewContext();
    const auto forget = ForgetErrorsOnExit();
    if (SSL_CTX_use_certificate_chain_file(trial.get(), certificate_file.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(trial.get(), key_file.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(trial.get()) != 1) {
        return false;
    }
    STACK_OF(X509)* chain = nullptr;
    SSL_CTX_get0_chain_certs(trial.get(), &chain);
    ScopedLock lock(lock_);
    return SSL_CTX_use_cert_and_key(Get(), SSL_CTX_get0_certificate(trial.get()), SSL_CTX_get0_privatekey(trial.get()),
                                    chain, /*override=*/1) == 1;
}

LONG TlsContext::SessionTimeout() {
    ScopedLock lock(lock_);
    return SSL_CTX_get_timeout(Get());
}

void TlsContext::SetSessionTimeout(LONG seconds) {
    ScopedLock lock(lock_);
    SSL_CTX_set_timeout(Get(), seconds);
}

TlsSession TlsContext::Accept(SOCKET socket) {
    const auto forget = ForgetErrorsOnExit();
    TlsSession session = NewServerSession(socket);
    if (!session || SSL_accept(session.get()) != 1) return {};
    return session;
}

// A client that renegotiates again and again would cost a handshake each time, and none has a need to.
TlsSession TlsContext::NewServerSession(SOCKET socket) {
    TlsSession session = NewSession(socket);
    if (!session) return {};
    SSL_set_accept_state(session.get());
    SSL_set_options(session.get(), SSL_OP_NO_RENEGOTIATION);
    SSL_clear_options(session.get(), SSL_OP_ALLOW_CLIENT_RENEGOTIATION);
    return session;
}

TlsSession TlsContext::Connect(SOCKET socket, const std::string& host) {
    const auto forget = ForgetErrorsOnExit();
    TrustRoots();
    TlsSession session = NewSession(socket);
    if (!session || !ExpectPeer(session.get(), host) || SSL_connect(session.get()) != 1) return {};
    return session;
}

// The caller holds the lock.
SSL_CTX* TlsContext::Get() {
    if (!context_) context_ = NewContext();
    return context_.get();
}

TlsSession TlsContext::NewSession(SOCKET socket) {
    ScopedLock lock(lock_);
    TlsSession session(SSL_new(Get()));
    if (!session || !SSL_set_fd(session.get(), static_cast<int>(socket))) return {};
    return session;
}

// OpenSSL's built-in locations are left out: on Windows they are folders that any user could create.
void TlsContext::TrustRoots() {
    ScopedLock lock(lock_);
    if (roots_loaded_) return;
    AddPlatformRoots(SSL_CTX_get_cert_store(Get()));
    if (const char* file = std::getenv(X509_get_default_cert_file_env())) SSL_CTX_load_verify_file(Get(), file);
    roots_loaded_ = true;
}

std::shared_ptr<TlsContext> ClientTlsContext() {
    return client_context.Get();
}

void SetClientTlsContext(std::shared_ptr<TlsContext> context) {
    client_context.Set(std::move(context));
}

}  // namespace tavrix
