// The "$2a$" hash through the system's crypt library (crypt_rn: no static state).
#pragma once

#include "engine/core/devices.h"

namespace zk::native {

class CryptHasher : public engine::PasswordHasher {
 public:
  // Empty when the salt is not a "$2a$" setting or the library refuses it.
  std::string Hash2a(const std::string& password, const std::string& salt) override;
};

}  // namespace zk::native
