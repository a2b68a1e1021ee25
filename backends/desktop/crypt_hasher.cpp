// crypt_rn with a "$2a$" setting.
#include "backends/desktop/crypt_hasher.h"

#include <crypt.h>

#include <memory>

namespace zk::native {

std::string CryptHasher::Hash2a(const std::string& password, const std::string& salt) {
  if (salt.rfind("$2a$", 0) != 0) return {};
  auto data = std::make_unique<crypt_data>();
  const char* out = crypt_rn(password.c_str(), salt.c_str(), data.get(), sizeof(crypt_data));
  if (!out || out[0] == '*') return {};
  return out;
}

}  // namespace zk::native
