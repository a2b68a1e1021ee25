// Several zarnik-service servers on one database, as a deployment behind a load balancer runs
// them: a session made on one is good on the others, scores and budgets are the same on
// every one, and killing one under load loses no write it acknowledged.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <set>

#include "backends/desktop/service_client.h"
#include "tests/service/service_helpers.h"
#include "tests/service/stores.h"

namespace zk::test {
namespace {

using nlohmann::json;

class Instances : public ::testing::TestWithParam<Store> {
 protected:
  TempDir dir;
  StoreUnderTest records{GetParam(), dir};
  std::vector<std::unique_ptr<ServerProcess>> servers;

  void SetUp() override {
    NeedStore(records);
  }
  // Another server on the records; each has a certificate of its own.
  ServerProcess& Add(std::vector<std::string> extra = {}) {
    extra.push_back("--shared-budgets");  // so on PostgreSQL anyway; SQLite servers are told
    servers.push_back(std::make_unique<ServerProcess>(records.Address(), Cert(servers.size()), extra));
    EXPECT_TRUE(servers.back()->Running()) << servers.back()->startError;
    return *servers.back();
  }
  std::string Cert(std::size_t n) const { return dir.File("cert" + std::to_string(n) + ".pem"); }
  Raw Ask(std::size_t n, const std::string& method, const std::string& path, const json& body = json(),
          const std::string& session = "") {
    return Request(*servers[n], Cert(n), method, path, body.is_null() ? "" : body.dump(), session);
  }
};

TEST_P(Instances, ShareSessionsScoresAndBudgets) {
  Add({"--new-accounts", "3"});
  Add({"--new-accounts", "3"});
  ASSERT_FALSE(HasFailure());
  const Raw in = Ask(0, "POST", "/v1/signin", {{"user", "roamer"}, {"token", "token-1"}});
  ASSERT_EQ(in.status, 201) << in.body.dump();
  const std::string session = in.body.value("session", "");
  const Raw who = Ask(1, "GET", "/v1/session", json(), session);
  EXPECT_EQ(who.status, 200) << "a session made on one server is good on the other";
  EXPECT_EQ(who.body.value("user", ""), "roamer");

  EXPECT_EQ(Ask(1, "POST", "/v1/scores", {{"value", 4200}, {"display", "4200"}}, session).status, 200);
  const Raw board = Ask(0, "GET", "/v1/leaderboard?all=1", json(), session);
  ASSERT_TRUE(board.body.is_object()) << board.body.dump();
  ASSERT_EQ(board.body["top"].size(), 1u);
  EXPECT_EQ(board.body["top"][0].value("value", 0), 4200);
  EXPECT_EQ(Ask(0, "PUT", "/v1/data", {{"key", "k"}, {"value", "v"}}, session).status, 200);
  EXPECT_EQ(Ask(1, "GET", "/v1/data?key=k", json(), session).body.value("value", ""), "v");

  // Three new accounts an hour from one address, across both servers together: "roamer" was
  // the first; two more, on either, and the next is refused on both.
  EXPECT_EQ(Ask(1, "POST", "/v1/signin", {{"user", "second"}, {"token", "token-1"}}).status, 201);
  EXPECT_EQ(Ask(0, "POST", "/v1/signin", {{"user", "third"}, {"token", "token-1"}}).status, 201);
  for (std::size_t n : {0u, 1u}) {
    const Raw refused = Ask(n, "POST", "/v1/signin", {{"user", "fourth"}, {"token", "token-1"}});
    EXPECT_EQ(refused.status, 429) << "server " << n;
    EXPECT_EQ(refused.body.value("error", ""), "too many new accounts from this address; try again later");
  }
}

// Both servers take scores from their own client; one is killed without warning while requests
// are in flight. The other goes on, and every score either acknowledged is in the records.
TEST_P(Instances, KillingOneUnderLoadLosesNoAcknowledgedWrite) {
  Add({"--rate", "100000"});
  Add({"--rate", "100000"});
  ASSERT_FALSE(HasFailure());
  std::vector<std::unique_ptr<native::ServiceClient>> clients;
  for (std::size_t n = 0; n < 2; ++n) {
    clients.push_back(std::make_unique<native::ServiceClient>(native::ServiceClient::Options{servers[n]->Url(), Cert(n), ""}));
    bool signedIn = false;
    clients[n]->SignIn("loader" + std::to_string(n), "token-1", [&](bool ok, const std::string&) { signedIn = ok; });
    ASSERT_TRUE(PollUntil([&] { clients[n]->Poll(); }, [&] { return signedIn; }));
  }
  std::set<int> acked[2];
  int sent = 0;
  int inFlight[2] = {0, 0};
  auto post = [&](std::size_t n) {
    const int value = 1000 + sent++;
    ++inFlight[n];
    clients[n]->AddScore({0, value, std::to_string(value), ""}, [&, n, value](bool ok) {
      --inFlight[n];
      if (ok) acked[n].insert(value);
    });
  };
  auto pump = [&](bool toFirst) {
    for (std::size_t n = 0; n < 2; ++n) {
      clients[n]->Poll();
      while ((n == 1 || toFirst) && inFlight[n] < 8) post(n);
    }
  };
  ASSERT_TRUE(PollUntil([&] { pump(true); }, [&] { return acked[0].size() >= 40 && acked[1].size() >= 40; }));
  servers[0]->Kill(SIGKILL);
  const std::size_t before = acked[1].size();
  ASSERT_TRUE(PollUntil([&] { pump(false); }, [&] { return inFlight[0] == 0 && acked[1].size() >= before + 40; }))
      << "the other server goes on answering";
  ASSERT_TRUE(PollUntil([&] { clients[1]->Poll(); }, [&] { return inFlight[1] == 0; }));

  const std::unique_ptr<service::Storage> kept = records.Open();
  for (std::size_t n = 0; n < 2; ++n) {
    const auto account = kept->FindAccount("loader" + std::to_string(n));
    ASSERT_TRUE(account);
    const std::string list = records.Query(
        (GetParam() == Store::kSqlite ? "SELECT group_concat(value) FROM scores WHERE account_id = "
                                      : "SELECT string_agg(value::text, ',') FROM scores WHERE account_id = ") +
        std::to_string(account->id));
    std::set<int> stored;
    for (std::size_t at = 0; at < list.size();) {
      std::size_t end = list.find(',', at);
      if (end == std::string::npos) end = list.size();
      stored.insert(std::atoi(list.substr(at, end - at).c_str()));
      at = end + 1;
    }
    for (int v : acked[n]) EXPECT_TRUE(stored.count(v)) << "score " << v << " acknowledged by server " << n << " lost";
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, Instances, ::testing::Values(Store::kSqlite, Store::kPostgres),
                         [](const auto& info) { return StoreName(info.param); });

}  // namespace
}  // namespace zk::test
