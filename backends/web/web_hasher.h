// The "$2a$" password hash in the browser: the page's bcryptjs, called from our code.
#pragma once

#include <string>

#include "engine/core/devices.h"

namespace zk::web {

class WebHasher : public zk::engine::PasswordHasher {
 public:
  // The hash of `password` with `salt` ("$2a$NN$" and 22 salt characters); empty when the
  // page has no bcrypt or the salt is malformed.
  std::string Hash2a(const std::string& password, const std::string& salt) override;
};

}  // namespace zk::web
