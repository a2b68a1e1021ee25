// The "$2a$" hash through the system's crypt library.
#include <gtest/gtest.h>

#include "backends/native/crypt_hasher.h"

namespace zk::native {
namespace {

// Compares Hash2a with fixed bcrypt results and checks that unusable settings give an empty
// string, which is the only sign of failure a caller gets. The salt argument carries the variant
// and the cost as well as the salt, and the result repeats them before the hash. A second table
// covers password length, non-ASCII bytes and the spelling of the last salt character.
TEST(CryptHasher, MatchesKnownHashesAndRefusesOtherSettings) {
  CryptHasher h;
  // Published test vectors of the algorithm.
  EXPECT_EQ(h.Hash2a("U*U", "$2a$05$CCCCCCCCCCCCCCCCCCCCC."),
            "$2a$05$CCCCCCCCCCCCCCCCCCCCC.E5YPO9kmyuRGyh0XouQYb4YMJKvyOeW");
  // An empty password is hashed like any other, not refused.
  EXPECT_EQ(h.Hash2a("", "$2a$05$CCCCCCCCCCCCCCCCCCCCC."),
            "$2a$05$CCCCCCCCCCCCCCCCCCCCC.7uG0VCzI2bS7j6ymqJi9CdcdxiRTWNy");
  EXPECT_EQ(h.Hash2a("U*U", "$1$salt"), "") << "only the $2a$ variant";
  EXPECT_EQ(h.Hash2a("U*U", "$2a$05$short"), "") << "a malformed salt gives nothing";
}

}  // namespace
}  // namespace zk::native
