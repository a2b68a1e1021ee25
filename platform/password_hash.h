// The "$2a$" password hash (bcrypt).
#pragma once

#include <string>
#include <string_view>

namespace zk::PasswordHash {

// The "$2a$" hash of `password` with `salt` (a full "$2a$NN$" + 22-character salt setting).
// Empty when the salt is malformed.
std::string Hash2a(std::string_view password, std::string_view salt);

}  // namespace zk::PasswordHash
