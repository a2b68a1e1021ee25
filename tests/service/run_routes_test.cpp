// Posting a score with its run and fetching runs, over the HTTP interface served from memory: the
// posted score's larger body cap (of its route alone), the verdict in the answer, the board of
// verified scores and of all, and who may fetch which run.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "service/core/service.h"
#include "service/core/sqlite_storage.h"
#include "service/server/http_api.h"
#include "service/verify/game_verifier.h"
#include "tests/service/memory_http.h"

namespace zk::test {
namespace {

using nlohmann::json;

// Frames the body by its length or, when `chunked`, in pieces of 65536 bytes with their sizes in
// hex: 100000 bytes go out as chunks `10000` and `86a0`, then the closing `0`. An empty `session`
// sends no `Authorization` header, which makes the caller a visitor.
std::string Request(const std::string& method, const std::string& path, const std::string& body,
                    const std::string& session = "", bool chunked = false) {
  std::string head = method + " " + path + " HTTP/1.1\r\n";
  if (!session.empty()) head += "Authorization: Bearer " + session + "\r\n";
  if (!chunked) return head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  std::string out = head + "Transfer-Encoding: chunked\r\n\r\n";
  for (std::size_t at = 0; at < body.size(); at += 65536) {
    const std::string part = body.substr(at, 65536);
    char size[16];
    std::snprintf(size, sizeof size, "%zx", part.size());
    out += size + ("\r\n" + part + "\r\n");
  }
  return out + "0\r\n\r\n";
}

struct Answer {
  int status = 0;
  json body;
};

// Serves one request at most. In `HTTP/1.1 200 OK` the status is the three digits at offset 9, so
// fewer than 12 bytes hold none and the status stays 0. A body that is not JSON becomes a
// discarded value instead of an exception.
Answer Ask(service::HttpApi& api, const std::string& bytes) {
  const MemoryExchange x = ServeBytes(api, bytes, 1);
  Answer a;
  if (x.out.size() < 12) return a;
  a.status = std::stoi(x.out.substr(9, 3));
  const std::size_t start = x.out.find("\r\n\r\n");
  a.body = json::parse(x.out.substr(start + 4), nullptr, false);
  return a;
}

// Binary, so that the run's bytes can be compared exactly with what the service gives back.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The order of the members matters: `service` refers to `storage` and `verifier`, and `api` to
// `service`, so each is built after what it uses and destroyed before it.
class RunRoutes : public ::testing::Test {
 protected:
  // An in-memory database lasts as long as its connection, so every test starts without accounts
  // or scores.
  service::SqliteStorage storage{":memory:"};
  std::shared_ptr<service::GameRunVerifier> verifier = std::make_shared<service::GameRunVerifier>(
      service::VerifierOptions{.workers = 2});
  service::Service service{storage, {.bcryptCost = 4, .verifier = verifier}};
  service::HttpApi api{service, {}};
  // The version of the game files that come with the service. A run marked with it is replayed;
  // one marked `9.9.9` gets the verdict `unknown-version`.
  std::string version = json::parse(ReadFile(service::BuiltInAssetsDir() + "/game.json")).value("version", "");

  std::string SignIn(const std::string& user) {
    const Answer a = Ask(api, Request("POST", "/v1/signin", json{{"user", user}, {"token", "token-1"}}.dump()));
    return a.body.value("session", "");
  }
  // The arena bot's five-minute round (seed 2), claimed at `value`.
  json Round(int value, const std::string& runVersion) const {
    // The replay of this input reaches 4615, so that `value` is verified and any other is not. The
    // input, the seed and the scene belong together: changing one means finding the score anew.
    return {{"value", value},
            {"display", std::to_string(value)},
            {"extra", "Cheating? No."},
            {"run",
             {{"input", ReadFile(service::BuiltInAssetsDir() + "/demo/arena_bot.input")},
              {"seed", 2},
              {"scene", "ScoreMode"},
              {"version", runVersion}}}};
  }
};

// The route of a posted score takes a run of about a megabyte, however it is framed, and no more
// than its own cap; every other route keeps the small one.
TEST_F(RunRoutes, APostedScoreTakesItsRunWithinItsOwnCapAndOtherRoutesKeepTheSmallOne) {
  const std::string session = SignIn("poster");
  // A run of a megabyte that is not replayed (a version the service does not know).
  json big = Round(4615, "9.9.9");
  // Adds 614400 bytes to the recorded input, which has to supply the rest of the megabyte. The
  // assertion below fails if that recording ever becomes too short for the cases to test a large
  // body.
  big["run"]["input"] = big["run"]["input"].get<std::string>() + std::string(600 * 1024, '#') + "\n";
  const std::string bigBody = big.dump();
  ASSERT_GT(bigBody.size(), 1000000u);
  struct Case {
    const char* what;
    std::string request;
    int status;
    std::string verdict;  // of a score kept
  };
  // The cap is 2 MiB, 2097152 bytes: both the length 2097153 and the chunk size `200001` in hex
  // are one byte more. Those two requests announce a size without sending it and carry no session,
  // so the 413 must come from the announcement alone, before any sign-in check. The case of many
  // chunks passes the cap only in their sum, 32 full ones and one byte. The 20 KiB sent to
  // `/v1/data` would fit the scores' cap, so its 413 shows that the larger cap did not spread. The
  // last three fit, but their runs are malformed.
  const Case cases[] = {
      {"a megabyte's run", Request("POST", "/v1/scores", bigBody, session), 200, "unknown-version"},
      {"a megabyte's run in chunks", Request("POST", "/v1/scores", bigBody, session, true), 200, "unknown-version"},
      {"a length past the cap", "POST /v1/scores HTTP/1.1\r\nContent-Length: 2097153\r\n\r\n", 413, ""},
      {"a chunk past the cap", "POST /v1/scores HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n200001\r\nabc", 413, ""},
      {"chunks past the cap", Request("POST", "/v1/scores", std::string(2 * 1024 * 1024 + 1, ' '), session, true), 413,
       ""},
      {"another route's body past its cap", Request("PUT", "/v1/data", std::string(20 * 1024, ' '), session), 413, ""},
      {"a run that is no object", Request("POST", "/v1/scores", R"({"value": 1, "display": "1", "run": "0 tap Shoot"})",
                                          session),
       400, ""},
      {"a negative seed",
       Request("POST", "/v1/scores",
               R"({"value": 1, "display": "1", "run": {"input": "0 tap Shoot", "seed": -1, "scene": "ScoreMode", "version": "0"}})",
               session),
       400, ""},
      {"a run without its scene",
       Request("POST", "/v1/scores", R"({"value": 1, "display": "1", "run": {"input": "0 tap Shoot", "seed": 1, "version": "0"}})",
               session),
       400, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Answer a = Ask(api, c.request);
    EXPECT_EQ(a.status, c.status) << a.body.dump();
    // A run that cannot be replayed does not cost the player the score: it is kept under an id,
    // unverified, with a reason.
    if (c.status == 200) {
      EXPECT_EQ(a.body.value("verdict", ""), c.verdict);
      // The default is the opposite of what is expected, so an answer without the field fails as
      // well.
      EXPECT_FALSE(a.body.value("verified", true));
      EXPECT_FALSE(a.body.value("reason", "").empty());
      EXPECT_GT(a.body.value("id", 0LL), 0);
    }
  }
}

TEST_F(RunRoutes, TheAnswerSaysTheVerdictTheBoardShowsVerifiedScoresAndRunsGoToThoseTheyBelongTo) {
  const std::string owner = SignIn("owner"), other = SignIn("other");
  // Both players post the same round; only the claim differs. 4615 is what the replay reaches, and
  // 4616 is one point too many.
  const Answer honest = Ask(api, Request("POST", "/v1/scores", Round(4615, version).dump(), owner));
  ASSERT_EQ(honest.status, 200) << honest.body.dump();
  EXPECT_TRUE(honest.body.value("verified", false)) << honest.body.dump();
  EXPECT_EQ(honest.body.value("verdict", ""), "verified");
  const Answer claimed = Ask(api, Request("POST", "/v1/scores", Round(4616, version).dump(), other));
  // A false claim is still answered with 200 and stored; the verdict alone sets it apart.
  ASSERT_EQ(claimed.status, 200) << claimed.body.dump();
  EXPECT_FALSE(claimed.body.value("verified", true));
  EXPECT_EQ(claimed.body.value("verdict", ""), "score-differs");
  EXPECT_NE(claimed.body.value("reason", "").find("4615"), std::string::npos) << "says what the replay reached";
  const long long good = honest.body.value("id", 0LL), bad = claimed.body.value("id", 0LL);

  // The default board: the verified score only; with all=1 both, each marked.
  const Answer board = Ask(api, Request("GET", "/v1/leaderboard", "", other));
  ASSERT_EQ(board.body["top"].size(), 1u) << board.body.dump();
  EXPECT_EQ(board.body["top"][0].value("user", ""), "owner");
  EXPECT_TRUE(board.body["top"][0].value("verified", false));
  EXPECT_TRUE(board.body["top"][0].value("hasRun", false));
  EXPECT_EQ(board.body["top"][0].value("id", 0LL), good);
  // 4616 is the only score `other` has, so on the verified board there is nothing to show as their
  // own.
  EXPECT_TRUE(board.body["own"].is_null()) << "the caller's own best is not verified";
  const Answer all = Ask(api, Request("GET", "/v1/leaderboard?all=1", "", other));
  ASSERT_EQ(all.body["top"].size(), 2u) << all.body.dump();
  // With all scores shown, the order is by value alone: the unverified 4616 stands above the
  // verified 4615.
  EXPECT_EQ(all.body["top"][0].value("user", ""), "other");
  EXPECT_FALSE(all.body["top"][0].value("verified", true));
  EXPECT_EQ(all.body["own"].value("id", 0LL), bad);

  struct Case {
    const char* what;
    std::string path, session;
    int status;
  };
  // Only a verified run is open to everyone. For an unverified one, anybody but its owner gets the
  // same 404 as for a score that does not exist, so the status does not tell that there is a run.
  // The last two paths hold no usable id and must end in 404 too, not in a server error.
  const Case cases[] = {
      {"a verified run to a visitor", "/v1/runs/" + std::to_string(good), "", 200},
      {"an unverified run to its owner", "/v1/runs/" + std::to_string(bad), other, 200},
      {"an unverified run to another player", "/v1/runs/" + std::to_string(bad), owner, 404},
      {"an unverified run to a visitor", "/v1/runs/" + std::to_string(bad), "", 404},
      {"no such score", "/v1/runs/999999", owner, 404},
      {"an id that is no number", "/v1/runs/..%2F1", owner, 404},
      {"no id", "/v1/runs/", owner, 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Answer a = Ask(api, Request("GET", c.path, "", c.session));
    EXPECT_EQ(a.status, c.status) << a.body.dump();
    // A refusal carries no run to compare.
    if (c.status != 200) continue;
    // The input must come back byte for byte, and with the seed, scene and version it was posted
    // with, since a replay needs all four.
    EXPECT_EQ(a.body["run"].value("input", ""), ReadFile(service::BuiltInAssetsDir() + "/demo/arena_bot.input"));
    EXPECT_EQ(a.body["run"].value("seed", 0), 2);
    EXPECT_EQ(a.body["run"].value("scene", ""), "ScoreMode");
    EXPECT_EQ(a.body["run"].value("version", ""), version);
  }
}

}  // namespace
}  // namespace zk::test
