// The game's client of a server it cannot trust: a certificate file that cannot be read or holds
// no certificate, a certificate of another authority, a certificate for another host. Each is
// told once, in one line naming what is wrong, the request fails, and nothing is sent where
// nothing can be checked; a trusted server answers as usual.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/desktop/service_client.h"
#include "tests/service/service_helpers.h"

namespace zk::test {
namespace {

using native::ServiceClient;

TEST(ServiceClientTrust, ACertificateThatCannotBeCheckedIsToldOnceAndTheRequestFails) {
  TempDir dir;
  ServerProcess server(dir.File("service.db"), dir.File("cert.pem"));
  ASSERT_TRUE(server.Running()) << server.startError;
  ServerProcess other(dir.File("other.db"), dir.File("other.pem"));  // another authority's certificate
  ASSERT_TRUE(other.Running()) << other.startError;
  ServerProcess elsewhere(dir.File("elsewhere.db"), dir.File("elsewhere.pem"), {"--host", "127.0.0.2"});
  ASSERT_TRUE(elsewhere.Running()) << elsewhere.startError;
  std::ofstream(dir.File("notes.txt")) << "not a certificate\n";

  struct Case {
    const char* what;
    std::string url, ca;
    std::vector<std::string> told;  // words of the one line, or none for a trusted server
  };
  const std::string elsewhereUrl = "https://127.0.0.2:" + std::to_string(elsewhere.Port());
  const Case cases[] = {
      {"trusted", server.Url(), dir.File("cert.pem"), {}},
      {"missing file", server.Url(), dir.File("nowhere.pem"), {"nowhere.pem", "cannot be read"}},
      {"no certificate in it", server.Url(), dir.File("notes.txt"), {"notes.txt", "holds no certificate"}},
      {"another authority", server.Url(), dir.File("other.pem"), {server.Url(), "cannot be trusted"}},
      {"another host", elsewhereUrl, dir.File("elsewhere.pem"), {elsewhereUrl, "cannot be trusted", "127.0.0.2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> told;
    ServiceClient client(ServiceClient::Options{
        .baseUrl = c.url, .caFile = c.ca, .trouble = [&](const std::string& t) { told.push_back(t); }});
    for (int round = 0; round < 2; ++round) {
      bool answered = false, ok = false;
      client.SignIn("trusting", "token-1", [&](bool success, const std::string&) { answered = true, ok = success; });
      ASSERT_TRUE(PollUntil([&] { client.Poll(); }, [&] { return answered; }));
      EXPECT_EQ(ok, c.told.empty());
    }
    if (c.told.empty()) {
      EXPECT_TRUE(told.empty()) << told.front();
      continue;
    }
    ASSERT_EQ(told.size(), 1u) << "told once, not at every request";
    EXPECT_EQ(told[0].find('\n'), std::string::npos);
    for (const std::string& word : c.told) EXPECT_NE(told[0].find(word), std::string::npos) << told[0];
  }
}

}  // namespace
}  // namespace zk::test
