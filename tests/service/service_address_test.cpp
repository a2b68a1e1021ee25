// The page's game service address: its own "?service=" counts only for a server on the
// player's machine; otherwise the game's setting stands, and the page says why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/device/service_address.h"

namespace zk::test {
namespace {

TEST(ServiceAddress, OnlyServersOnThisMachineAreLoopback) {
  struct Case {
    std::string url;
    bool loopback;
  };
  const std::vector<Case> cases = {
      {"https://localhost:8443", true},          {"https://127.0.0.1:8443/", true},
      {"https://[::1]:8443", true},              {"https://localhost", true},
      {"http://localhost:8443", false},          {"https://localhost.games.example", false},
      {"https://localhost@games.example", false}, {"https://localhost:8443@games.example", false},
      {"https://127.0.0.1.games.example", false}, {"https://games.example/?localhost", false},
      {"https://localhost:8443/v1", false},      {"https://localhost:99999", false},
      {"https://localhost:0", false},            {"https://localhost:", false},
      {"https://[::1]x", false},                 {"https://LOCALHOST:8443", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(service::IsLoopbackServiceUrl(c.url), c.loopback) << c.url;
}

TEST(ServiceAddress, ThePageParameterCountsOnlyOnThisMachine) {
  struct Case {
    std::string parameter, setting, chosen;
    bool notice;
  };
  const std::vector<Case> cases = {
      {"", "", "", false},
      {"", "https://games.example", "https://games.example", false},
      {"https://localhost:8443", "https://games.example", "https://localhost:8443", false},
      {"https://evil.example", "https://games.example", "https://games.example", true},
      {"https://evil.example", "", "", true},
  };
  for (const Case& c : cases) {
    std::string notice = "left over";
    EXPECT_EQ(service::ChooseServiceUrl(c.parameter, c.setting, notice), c.chosen) << c.parameter;
    EXPECT_EQ(!notice.empty(), c.notice) << c.parameter;
    if (c.notice) {
      EXPECT_NE(notice.find(c.parameter), std::string::npos) << notice;
    }
  }
}

}  // namespace
}  // namespace zk::test
