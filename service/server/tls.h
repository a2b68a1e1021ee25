// A key and a certificate made at start-up for a server on this machine ("localhost" and
// 127.0.0.1), for trying the service out and for tests; a deployment passes its own files.
#pragma once

#include <memory>
#include <string>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;
typedef struct ssl_ctx_st SSL_CTX;

namespace zk::service {

struct SelfSigned {
  std::shared_ptr<EVP_PKEY> key;
  std::shared_ptr<X509> cert;
};

// A fresh P-256 key and a certificate valid for 30 days; writes the certificate (not the key)
// as PEM to `certOut` for clients to trust. Empty pointers and `error` on failure.
SelfSigned MakeSelfSigned(const std::string& certOut, std::string& error);

// The server's TLS: 1.2 and 1.3 only, and in 1.2 only forward-secret AEAD suites (AES-GCM,
// ChaCha20-Poly1305) in the server's order of preference; no compression, no renegotiation.
// From a PEM chain and key file, or from a made key and certificate. Null with `error`.
std::shared_ptr<SSL_CTX> MakeServerContext(const std::string& chainFile, const std::string& keyFile,
                                           std::string& error);
std::shared_ptr<SSL_CTX> MakeServerContext(const SelfSigned& made, std::string& error);

}  // namespace zk::service
