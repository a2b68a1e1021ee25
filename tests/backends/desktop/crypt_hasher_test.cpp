// The "$2a$" hash through the system's crypt library.
#include <gtest/gtest.h>

#include "backends/desktop/crypt_hasher.h"

namespace zk::native {
namespace {

// Hash2a returns the whole crypt string, with the settings first and the digest after them, so
// each match compares complete strings. A setting it refuses gives an empty string and no other
// sign, so an empty result has to be read as a failure.
TEST(CryptHasher, MatchesKnownHashesAndRefusesOtherSettings) {
  CryptHasher h;
  // Published test vectors of the algorithm.
  EXPECT_EQ(h.Hash2a("U*U", "$2a$05$CCCCCCCCCCCCCCCCCCCCC."),
            "$2a$05$CCCCCCCCCCCCCCCCCCCCC.E5YPO9kmyuRGyh0XouQYb4YMJKvyOeW");
  // An empty password is still hashed in full, so it cannot be mistaken for the empty string of a
  // refusal.
  EXPECT_EQ(h.Hash2a("", "$2a$05$CCCCCCCCCCCCCCCCCCCCC."),
            "$2a$05$CCCCCCCCCCCCCCCCCCCCC.7uG0VCzI2bS7j6ymqJi9CdcdxiRTWNy");
  EXPECT_EQ(h.Hash2a("U*U", "$1$salt"), "") << "only the $2a$ variant";
  // Prefix and cost are well formed here; only the salt is wrong, with 5 characters where bcrypt
  // takes 22.
  EXPECT_EQ(h.Hash2a("U*U", "$2a$05$short"), "") << "a malformed salt gives nothing";
}

}  // namespace
}  // namespace zk::native

namespace zk::native {
namespace {

// Vectors computed once with an independent bcrypt implementation and kept as data.
TEST(CryptHasher, AgreesWithIndependentVectorsForTheAwardSalt) {
  struct Vector {
    const char* what;
    std::string password;
    const char* salt;
    const char* crypt;
  };
  // bcrypt reads at most 72 bytes of a password. This one sits exactly on that limit, so the rows
  // below can change the byte on either side of it.
  const std::string a72(72, 'a');
  // A salt is 128 bits and 21 characters carry 126 of them, so the 22nd counts only by its top two
  // bits. In bcrypt's alphabet "/" is 1 and falls back to "." (0), while "f" is 33 and falls back
  // to "e" (32).
  const Vector vectors[] = {
      {"plain", "password1", "$2a$10$ZarnikAwardsSaltValue.",
       "$2a$10$ZarnikAwardsSaltValue.FwoBFdR9VRZH5Mc3/wbRMIEGhVJtXta"},
      {"eight digits", "12345678", "$2a$10$ZarnikAwardsSaltValue.",
       "$2a$10$ZarnikAwardsSaltValue.2LdIgOKA5GB0ogIChqKiVC.XCGE.sOG"},
      {"UTF-8 bytes", "p\xC3\xA4ssw\xC3\xB6rd\xE2\x82\xAC", "$2a$10$ZarnikAwardsSaltValue.",
       "$2a$10$ZarnikAwardsSaltValue.dSTCSCxNumSv./5MtQhjOvJ5./EeMl2"},
      {"72 bytes", a72, "$2a$10$ZarnikAwardsSaltValue.",
       "$2a$10$ZarnikAwardsSaltValue.aWhJrM/l5JLYVGzoRTdD3JVOpm.ijQO"},
      {"a 73rd byte changes nothing", a72 + "b", "$2a$10$ZarnikAwardsSaltValue.",
       "$2a$10$ZarnikAwardsSaltValue.aWhJrM/l5JLYVGzoRTdD3JVOpm.ijQO"},
      {"the 72nd byte still counts", std::string(71, 'a') + "b", "$2a$10$ZarnikAwardsSaltValue.",
       "$2a$10$ZarnikAwardsSaltValue.vmSmd7U0IEfjtGZd023iv1x3zEMGzGC"},
      // The last salt character holds two bits only: a non-canonical one comes back canonical.
      {"last salt character not canonical", "password1", "$2a$10$ZarnikAwardsSaltValue/",
       "$2a$10$ZarnikAwardsSaltValue.FwoBFdR9VRZH5Mc3/wbRMIEGhVJtXta"},
      {"last salt character not canonical (f)", "password1", "$2a$10$ZarnikAwardsSaltValuef",
       "$2a$10$ZarnikAwardsSaltValueeiCv3CvgybNTarGsDO80sgPtz2O0z7sa"},
  };
  CryptHasher h;
  for (const Vector& v : vectors) {
    SCOPED_TRACE(v.what);
    const std::string out = h.Hash2a(v.password, v.salt);
    EXPECT_EQ(out, v.crypt);
    // 7 characters of "$2a$10$", 22 of salt and 31 of digest make 60.
    EXPECT_EQ(out.size(), 60u);
  }
}

}  // namespace
}  // namespace zk::native
