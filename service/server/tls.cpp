/*
 * Makes the TLS contexts a server accepts connections with, from files or from a certificate made
 * in memory. MakeSelfSigned builds the key and certificate, and its result goes to the second
 * MakeServerContext. Both forms of MakeServerContext start from BaseContext, so protocol versions,
 * suites and options are set in one place. Failures come back as empty pointers with a text in
 * `error`, which for the contexts ends with OpenSSL's own reason.
 */
#include "service/server/tls.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <ctime>

namespace zk::service {

// `out` is filled only after the certificate has been written, so every earlier return hands back
// empty pointers.
SelfSigned MakeSelfSigned(const std::string& certOut, std::string& error) {
  SelfSigned out;
  std::shared_ptr<EVP_PKEY> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  std::shared_ptr<X509> cert(X509_new(), X509_free);
  if (!key || !cert) {
    error = "cannot make a key";
    return out;
  }
  // The version field counts from zero: 2 means X.509 version 3, the one that allows the
  // extensions added below.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), static_cast<long>(std::time(nullptr)));
  // Valid from a minute ago, so that a client whose clock is slightly behind does not refuse it as
  // not yet valid.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 30L * 24 * 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  // Issuer and subject are the same name, as a self-signed certificate requires.
  X509_set_issuer_name(cert.get(), name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
  // Clients check the host against subjectAltName, and an address matches only an IP entry, so
  // both forms are listed. The CA flag and keyCertSign let a client take this certificate as its
  // own trust root.
  const char* exts[][2] = {{"subjectAltName", "DNS:localhost,IP:127.0.0.1"},
                           {"basicConstraints", "critical,CA:TRUE"},
                           {"keyUsage", "critical,digitalSignature,keyCertSign"}};
  for (auto& e : exts) {
    X509_EXTENSION* ext = X509V3_EXT_conf(nullptr, &ctx, e[0], e[1]);
    if (!ext) {
      error = std::string("cannot write the certificate's ") + e[0];
      return out;
    }
    // X509_add_ext stores a copy, so the extension is still ours to free.
    X509_add_ext(cert.get(), ext, -1);
    X509_EXTENSION_free(ext);
  }
  // The signature covers all the fields set above; a change made after it would invalidate the
  // certificate.
  if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) {
    error = "cannot sign the certificate";
    return out;
  }
  FILE* f = std::fopen(certOut.c_str(), "wb");
  if (!f || PEM_write_X509(f, cert.get()) != 1) {
    if (f) std::fclose(f);
    error = "cannot write the certificate to " + certOut;
    return out;
  }
  std::fclose(f);
  out.key = key;
  out.cert = cert;
  return out;
}

namespace {
// Forward-secret AEAD suites of TLS 1.2, best first; TLS 1.3 has only AEAD suites.
constexpr const char* kCiphers =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:"
    "ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

// Takes the oldest queued error and drops the rest, so that a later failure on this thread does
// not report a stale one.
std::string OpenSslError() {
  const unsigned long e = ERR_get_error();
  char text[256] = "unknown error";
  if (e) ERR_error_string_n(e, text, sizeof text);
  ERR_clear_error();
  return text;
}

std::shared_ptr<SSL_CTX> BaseContext(std::string& error) {
  std::shared_ptr<SSL_CTX> ctx(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
  if (!ctx) {
    error = "cannot set up TLS: " + OpenSslError();
    return nullptr;
  }
  SSL_CTX_set_min_proto_version(ctx.get(), TLS1_2_VERSION);
  SSL_CTX_set_options(ctx.get(), SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION |
                                     SSL_OP_NO_TICKET);
  // A write may finish with only part of the data sent, and a retry may pass the same bytes from
  // another address, as happens when a send buffer is reallocated.
  SSL_CTX_set_mode(ctx.get(), SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  if (SSL_CTX_set_cipher_list(ctx.get(), kCiphers) != 1) {
    error = "cannot set the TLS suites: " + OpenSslError();
    return nullptr;
  }
  return ctx;
}
}  // namespace

std::shared_ptr<SSL_CTX> MakeServerContext(const std::string& chainFile, const std::string& keyFile,
                                           std::string& error) {
  std::shared_ptr<SSL_CTX> ctx = BaseContext(error);
  if (!ctx) return nullptr;
  if (SSL_CTX_use_certificate_chain_file(ctx.get(), chainFile.c_str()) != 1) {
    error = "cannot use the certificate " + chainFile + ": " + OpenSslError();
    return nullptr;
  }
  // The certificate must be loaded first: the key is checked against it.
  if (SSL_CTX_use_PrivateKey_file(ctx.get(), keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_check_private_key(ctx.get()) != 1) {
    error = "cannot use the key " + keyFile + " with that certificate: " + OpenSslError();
    return nullptr;
  }
  return ctx;
}

std::shared_ptr<SSL_CTX> MakeServerContext(const SelfSigned& made, std::string& error) {
  std::shared_ptr<SSL_CTX> ctx = BaseContext(error);
  if (!ctx) return nullptr;
  // The context takes its own references to both, so `made` need not outlive it.
  if (SSL_CTX_use_certificate(ctx.get(), made.cert.get()) != 1 || SSL_CTX_use_PrivateKey(ctx.get(), made.key.get()) != 1) {
    error = "cannot use the made certificate: " + OpenSslError();
    return nullptr;
  }
  return ctx;
}

}  // namespace zk::service
