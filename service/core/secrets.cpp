// bcrypt through libxcrypt; randomness and digests through OpenSSL's libcrypto.
#include "service/core/secrets.h"

#include <crypt.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace zk::service {

namespace {
std::string Hex(const unsigned char* data, std::size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out(n * 2, '0');
  for (std::size_t i = 0; i < n; ++i) {
    out[i * 2] = digits[data[i] >> 4];
    out[i * 2 + 1] = digits[data[i] & 15];
  }
  return out;
}
}  // namespace

// The result is the whole crypt string, with prefix, cost, salt and hash together, so one text
// column is enough to check a token later.
std::string HashToken(const std::string& token, int cost) {
  unsigned char random[16];
  if (RAND_bytes(random, sizeof random) != 1) return {};
  char setting[CRYPT_GENSALT_OUTPUT_SIZE];
  if (!crypt_gensalt_rn("$2b$", static_cast<unsigned long>(cost), reinterpret_cast<const char*>(random),
                        sizeof random, setting, sizeof setting))
    return {};
  auto data = std::make_unique<crypt_data>();
  // `out` points into `data`, so the hash is copied out before the wipe. A failed crypt gives null
  // or a string starting with '*'; both become empty.
  const char* out = crypt_rn(token.c_str(), setting, data.get(), sizeof(crypt_data));
  const std::string hash = out && out[0] != '*' ? out : "";
  OPENSSL_cleanse(data.get(), sizeof(crypt_data));
  return hash;
}

// Runs the token through crypt again with the stored hash as the setting, which supplies the same
// cost and salt, so hashes made at another cost still match.
bool TokenMatches(const std::string& token, const std::string& hash) {
  if (hash.rfind("$2", 0) != 0) return false;
  auto data = std::make_unique<crypt_data>();
  const char* out = crypt_rn(token.c_str(), hash.c_str(), data.get(), sizeof(crypt_data));
  const std::string computed = out && out[0] != '*' ? out : "";
  OPENSSL_cleanse(data.get(), sizeof(crypt_data));
  // CRYPTO_memcmp reads equally many bytes from both sides, so the sizes must agree first.
  return !computed.empty() && computed.size() == hash.size() &&
         CRYPTO_memcmp(computed.data(), hash.data(), hash.size()) == 0;
}

std::string NewSessionToken() {
  unsigned char random[32];
  if (RAND_bytes(random, sizeof random) != 1) throw std::runtime_error("the random source failed");
  return Hex(random, sizeof random);
}

// No salt goes in, so the same token gives the same text and a session can be looked up by it.
std::string Digest(const std::string& text) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (EVP_Digest(text.data(), text.size(), md, &n, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("the digest failed");
  return Hex(md, n);
}

}  // namespace zk::service
