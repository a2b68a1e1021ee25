// zarnik-service on loopback: the game's flows through its client, bad input refused with a
// JSON error and nothing stored, per-account budgets, and no acknowledged write lost when the
// server is killed mid-stream.
#include <curl/curl.h>
#include <sys/wait.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <memory>

#include <nlohmann/json.hpp>

#include "backends/desktop/service_client.h"
#include "service/core/sqlite_storage.h"
#include "service/device/embedded_api.h"
#include "service/server/http_api.h"
#include "service/verify/game_verifier.h"
#include "tests/service/service_helpers.h"
#include "tests/service/stores.h"

namespace zk::test {
namespace {

using nlohmann::json;
using native::ServiceClient;

// The server on each store; tests of what only an SQLite file has are SqliteServer's.
class Server : public ::testing::TestWithParam<Store> {
 protected:
  // Members are built in this order and destroyed in reverse: the store and the certificate path
  // need the directory, and the server process is let go before the directory is.
  TempDir dir;
  StoreUnderTest records{GetParam(), dir};
  std::string cert = dir.File("cert.pem");
  // Null until Start runs. Client and SignInRaw dereference it, so a test calls Start before
  // either of them.
  std::unique_ptr<ServerProcess> server;

  void SetUp() override {
    NeedStore(records);
  }
  // May be called again to restart. The store address and certificate path stay the same, so the
  // second process sees what the first one stored. The new process is built before the assignment
  // drops the old one, which is why tests kill the old server first. The options are not carried
  // over: a restart gets just those passed to it.
  void Start(std::vector<std::string> extra = {}) {
    server = std::make_unique<ServerProcess>(records.Address(), cert, std::move(extra));
    ASSERT_TRUE(server->Running()) << server->startError;
  }
  // The address is read from the running server when the client is made, so a test that restarts
  // the server makes a new client afterwards.
  std::unique_ptr<ServiceClient> Client(const std::string& sessionFile = "") {
    return std::make_unique<ServiceClient>(ServiceClient::Options{server->Url(), cert, sessionFile});
  }
  // Takes both statuses because a new name is answered 201 and a name may already be registered.
  // Gives an empty text when the answer holds no session, so callers that depend on one check for
  // its 64 characters.
  std::string SignInRaw(const std::string& user, const std::string& token = "token-1") {
    Raw r = Request(*server, cert, "POST", "/v1/signin", json{{"user", user}, {"token", token}}.dump());
    EXPECT_TRUE(r.status == 200 || r.status == 201) << r.status << " " << r.body.dump();
    return r.body.is_object() ? r.body.value("session", std::string()) : std::string();
  }
};

// A plain TEST: neither a store nor a server takes part. The refusal quotes the address as given,
// so the text is compared whole.
TEST(ServerClient, RefusesAddressesThatAreNotHttps) {
  std::string error;
  EXPECT_FALSE(ServiceClient::CheckUrl("http://127.0.0.1:8443", error));
  EXPECT_EQ(error, "the service address must begin with https:// (got \"http://127.0.0.1:8443\")");
  EXPECT_TRUE(ServiceClient::CheckUrl("https://games.example:8443", error));
}

// Sends each bad request to a live server, then stops it and opens the store directly, so that
// "nothing stored" is read from the records and not from the service's own answers.
TEST_P(Server, BadInputGetsAJsonErrorAndStoresNothing) {
  Start();
  // Has to come before the cases. It registers "keeper" with the token "token-1", so the later
  // sign-in with "wrong-token" meets an existing account and gets 401 instead of creating one.
  const std::string session = SignInRaw("keeper");
  ASSERT_EQ(session.size(), 64u);
  // `signedIn` decides whether the session goes along. `error` is the exact text expected, so
  // rewording a message in the service means changing it here too.
  struct Case {
    std::string method, path, body;
    bool signedIn;
    long status;
    std::string error;
  };
  // Longer than the small body cap by itself, so the request is refused for its size (413) before
  // the rule on name characters could matter.
  const std::string bigName(20000, 'a');
  // Field checks on routes that need an account are sent signed in, otherwise a 401 would hide the
  // error under test. Some values are nearly right: "109967" is a number written as a text, and
  // 3000000000 is whole but above 2147483647, the largest signed 32-bit value, so it is "out of
  // range" and not "must be a whole number".
  const std::vector<Case> cases = {
      {"POST", "/v1/signin", "{\"user\": \"x\", ", false, 400, "the request body is not valid JSON"},
      {"POST", "/v1/signin", "[\"user\", \"token\"]", false, 400, "the request body must be a JSON object"},
      {"POST", "/v1/signin", R"({"user": 5, "token": "abcd"})", false, 400, "the field \"user\" must be a text"},
      {"POST", "/v1/signin", R"({"user": "nobody"})", false, 400, "the field \"token\" is missing"},
      {"POST", "/v1/signin", R"({"user": "x'); DROP TABLE accounts;--", "token": "abcd"})", false, 400,
       "a user name may only use letters, digits, '_', '-' and '.'"},
      {"POST", "/v1/signin", R"({"user": "keeper", "token": "wrong-token"})", false, 401,
       "wrong user name or game token"},
      {"POST", "/v1/signin", "{\"user\": \"" + bigName + "\", \"token\": \"abcd\"}", false, 413,
       "the request body is larger than allowed"},
      {"POST", "/v1/trophies/unlock", R"({"id": 1})", true, 404, "there is no trophy with id 1"},
      {"POST", "/v1/trophies/unlock", R"({"id": "109967"})", true, 400, "the field \"id\" must be a whole number"},
      {"POST", "/v1/trophies/unlock", R"({"id": 109967})", false, 401, "not signed in"},
      {"POST", "/v1/scores", R"({"value": 1.5, "display": "1"})", true, 400,
       "the field \"value\" must be a whole number"},
      {"POST", "/v1/scores", R"({"value": 3000000000, "display": "3"})", true, 400,
       "the field \"value\" is out of range"},
      {"POST", "/v1/scores", R"({"value": 10, "display": "10", "table": 3})", true, 404, "there is no score table 3"},
      {"POST", "/v1/scores", R"({"value": 10, "display": ["10"]})", true, 400,
       "the field \"display\" must be a text"},
      {"PUT", "/v1/data", R"({"key": "Area_51_Tester", "value": "keeper", "global": "yes"})", true, 400,
       "the field \"global\" must be true or false"},
      {"GET", "/v1/leaderboard?limit=ten", "", false, 400, "the parameter \"limit\" must be a whole number"},
      {"GET", "/v1/nowhere", "", false, 404, "no such address"},
  };
  for (const Case& c : cases) {
    const Raw r = Request(*server, cert, c.method, c.path, c.body, c.signedIn ? session : "");
    // The body is cut to 60 characters to keep the 20000-letter name out of the failure message.
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path << " " << c.body.substr(0, 60);
    // An assertion and not an expectation, because value() throws on JSON that is not an object.
    ASSERT_TRUE(r.body.is_object()) << c.path;
    EXPECT_EQ(r.body.value("error", std::string()), c.error) << c.path << " " << c.body.substr(0, 60);
  }
  // A wrong session token is refused like none.
  const Raw wrong = Request(*server, cert, "POST", "/v1/scores", R"({"value": 5, "display": "5"})", std::string(64, 'a'));
  EXPECT_EQ(wrong.status, 401);
  // The status is the one for no session at all, but the text differs from "not signed in" so that
  // a client knows to sign in again. The token sent has the right length, 64, and is refused
  // although its form fits.
  EXPECT_EQ(wrong.body.value("error", std::string()), "the session is not valid or has expired; sign in again");

  // Nothing of the above was kept.
  server->Kill(SIGTERM);
  const std::unique_ptr<service::Storage> kept = records.Open();
  service::Storage& storage = *kept;
  const auto keeper = storage.FindAccount("keeper");
  // Finding the account that did sign in shows that this is the store the server wrote to. Without
  // it, the empty results below would prove nothing.
  ASSERT_TRUE(keeper);
  EXPECT_FALSE(storage.FindAccount("nobody"));
  EXPECT_FALSE(storage.FindAccount("x'); DROP TABLE accounts;--"));
  EXPECT_TRUE(storage.Trophies(keeper->id).empty());
  EXPECT_EQ(storage.ScoreCount(0, keeper->id), 0);
  EXPECT_TRUE(storage.Top(0, 10, false).empty());
  EXPECT_FALSE(storage.GetData(0, "Area_51_Tester"));
}

// `text` as a zlib stream of stored (uncompressed) blocks: valid for any inflater.
std::string Deflated(const std::string& text) {
  // The two-byte zlib header: deflate with a 32 KiB window. Read as one number, 0x7801 is 30721 =
  // 31 * 991, and a decoder checks that it divides by 31.
  std::string out = "\x78\x01";
  std::size_t at = 0;
  // The test comes at the end so that an empty text still gets one block, the final one, which a
  // valid stream needs.
  do {
    // A stored block gives its length in 16 bits, so longer texts are split: 70000 bytes become
    // blocks of 65535 and 4465.
    const std::size_t n = std::min<std::size_t>(text.size() - at, 65535);
    // The block's first byte: the lowest bit marks the last block, the next two bits, both zero,
    // mean "stored", and the rest is padding up to the byte boundary.
    out += static_cast<char>(at + n == text.size() ? 1 : 0);
    // The length and then its complement, low byte first. For the 38 bytes of the sign-in below
    // this writes 26 00 D9 FF; a decoder refuses a block whose two halves do not match.
    for (unsigned v : {unsigned(n), unsigned(~n & 0xffff)}) out += {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out += text.substr(at, n);
    at += n;
  } while (at < text.size());
  // Adler-32 of the unpacked text: `a` is one plus the sum of the bytes, `b` the sum of the
  // successive values of `a`, both modulo 65521. For the single letter "a" (97) both end as 98,
  // giving 0x00620062.
  unsigned a = 1, b = 0;
  for (unsigned char ch : text) a = (a + ch) % 65521, b = (b + a) % 65521;
  // The checksum is stored high byte first, the opposite of the block lengths above.
  for (int shift : {24, 16, 8, 0}) out += static_cast<char>((((b << 16) | a) >> shift) & 0xff);
  return out;
}

TEST_P(Server, AnswersAreWholeAndBodiesAreTakenAsSent) {
  Start();
  // `answer` is compared as a whole, so a missing, cut or additional field fails the case.
  struct Case {
    std::string what, method, path, body;
    std::vector<std::string> headers;
    long status;
    json answer;
  };
  // This name is sent in compressed bodies alone, so finding no such account at the end shows that
  // neither of them was unpacked and acted on.
  const std::string signIn = R"({"user": "packed", "token": "token-1"})";
  // The "compressed twice" case sends two Content-Encoding headers with the harmless one first: a
  // server that looked at the first header alone would let the deflated body through.
  const std::vector<Case> cases = {
      // Unpacked, a small body could grow past the body cap: it is refused instead.
      {"compressed body", "POST", "/v1/signin", Deflated(signIn), {"Content-Encoding: deflate"}, 415,
       {{"error", "request bodies are taken uncompressed only"}}},
      {"compressed twice", "POST", "/v1/signin", Deflated(signIn),
       {"Content-Encoding: identity", "Content-Encoding: deflate"}, 415,
       {{"error", "request bodies are taken uncompressed only"}}},
      // A range of an answer would be a piece of its JSON, sent as if whole: ranges are ignored.
      {"range of an answer", "GET", "/v1/health", "", {"Range: bytes=0-3"}, 200, {{"ok", true}}},
      {"ranges of an answer", "GET", "/v1/health", "", {"Range: bytes=0-1,5-"}, 200, {{"ok", true}}},
      {"range of an error", "GET", "/v1/nowhere", "", {"Range: bytes=0-3"}, 404, {{"error", "no such address"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Raw r = Request(*server, cert, c.method, c.path, c.body, "", c.headers);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.answer);
  }
  // The counterpart to the refusals: naming an encoding is not itself an error. It also leaves an
  // account in the store, so the missing "packed" below cannot be blamed on a store that kept
  // nothing.
  const Raw plain = Request(*server, cert, "POST", "/v1/signin", R"({"user": "plain", "token": "token-1"})", "",
                            {"Content-Encoding: identity"});
  EXPECT_EQ(plain.status, 201) << "an identity coding is no coding";
  server->Kill(SIGTERM);
  const std::unique_ptr<service::Storage> kept = records.Open();
  service::Storage& storage = *kept;
  EXPECT_FALSE(storage.FindAccount("packed"));
  EXPECT_TRUE(storage.FindAccount("plain"));
}

TEST_P(Server, EachAccountHasARequestBudget) {
  Start({"--rate", "1"});
  const std::string session = SignInRaw("busy");
  // A burst of two, refilled at one a second: a quick run of requests meets the limit.
  int ok = 0;
  Raw limited;
  // Stops at the first 429. The 50 tries are an upper bound for a slow machine, where tokens come
  // back between requests; when requests are quick the limit is met after about two.
  for (int i = 0; i < 50 && limited.status != 429; ++i) {
    Raw r = Request(*server, cert, "POST", "/v1/trophies/unlock", R"({"id": 109967})", session);
    // Any other answer is kept in `limited`, but just a 429 ends the loop. Some other lasting
    // failure would therefore run through all 50 tries and show up in the assertion below.
    if (r.status == 200) ++ok;
    else limited = r;
  }
  // At least one and not an exact number, since how many pass depends on how much is refilled
  // while the loop runs.
  EXPECT_GE(ok, 1);
  ASSERT_EQ(limited.status, 429);
  EXPECT_EQ(limited.body.value("error", std::string()), "too many requests from this account; wait a moment");
  // Another account has its own budget.
  EXPECT_EQ(Request(*server, cert, "POST", "/v1/trophies/unlock", R"({"id": 109967})", SignInRaw("calm")).status, 200);

  // Guessing a token is slowed down per name (a burst of ten, then one a second).
  long last = 0;
  // The name exists with another token, so these are failed guesses, answered otherwise than 429
  // until the burst is used up. Sixty tries leave room for the refill of one a second beyond the
  // first ten.
  for (int i = 0; i < 60 && last != 429; ++i)
    last = Request(*server, cert, "POST", "/v1/signin", R"({"user": "busy", "token": "guess"})", "").status;
  EXPECT_EQ(last, 429);
}

TEST_P(Server, ReadsWithoutAnAccountHaveABudgetPerAddress) {
  Start({"--rate-address", "1"});
  // A burst of two, refilled at one a second.
  long last = 0;
  int ok = 0;
  for (int i = 0; i < 50 && last != 429; ++i) {
    // No session is sent, so the request can be charged to nothing but the caller's address.
    Raw r = Request(*server, cert, "GET", "/v1/leaderboard?table=0&limit=10", "", "");
    last = r.status;
    ok += r.status == 200;
    if (r.status == 429) {
      EXPECT_EQ(r.body.value("error", std::string()), "too many requests from this address; wait a moment");
    }
  }
  EXPECT_GE(ok, 1);
  // Matters for the next check as well: the address's budget is now used up, so the signed-in read
  // that succeeds from the same address must be on another budget.
  EXPECT_EQ(last, 429);
  // A signed-in caller reads on its account's budget.
  EXPECT_EQ(Request(*server, cert, "GET", "/v1/leaderboard?table=0&limit=10", "", SignInRaw("reader")).status, 200);
}

// Adds nothing to the fixture. It exists as a suite of its own so that it can be instantiated
// below with the SQLite store alone.
class SqliteServer : public Server {};

// Three clients in turn share one session file: the first writes it, the second is signed in by
// it, and the third finds that the server no longer knows it.
TEST_P(SqliteServer, TheClientKeepsItsSessionAndForgetsARefusedOne) {
  Start();
  const std::string file = dir.File("data/service-session");
  {
    // The block ends this client's life before the next one is made, so the session can pass
    // between them through the file alone.
    auto client = Client(file);
    bool done = false, ok = false;
    // `done` is set whatever the result, so a refused sign-in fails at once on `ok` instead of
    // waiting for the poll to give up.
    client->SignIn("gina", "token-9", [&](bool k, const std::string&) { done = true, ok = k; });
    ASSERT_TRUE(PollUntil([&] { client->Poll(); }, [&] { return done; }));
    ASSERT_TRUE(ok);
  }
  auto again = Client(file);
  EXPECT_TRUE(again->HasSession()) << "a new run of the game is still signed in";
  std::optional<bool> answer;
  bool answered = false;
  again->CheckSession([&](std::optional<bool> a) { answered = true, answer = a; });
  ASSERT_TRUE(PollUntil([&] { again->Poll(); }, [&] { return answered; }));
  EXPECT_EQ(answer, std::optional<bool>(true));
  again.reset();

  // The server forgets every session (a new database); the client then answers no value.
  server->Kill(SIGTERM);
  // The log and its index go with the database, since SQLite would otherwise find a log belonging
  // to a file that is gone. remove() does not fail on a missing file, so it does not matter
  // whether the stopped server had already tidied these away.
  std::filesystem::remove(dir.File("service.db"));
  std::filesystem::remove(dir.File("service.db-wal"));
  std::filesystem::remove(dir.File("service.db-shm"));
  Start();
  auto third = std::make_unique<ServiceClient>(ServiceClient::Options{server->Url(), cert, file});
  // Must be reset, or PollUntil would return at once on the earlier answer. `answer` still holds
  // true from that check, so the empty value expected below can come from the new callback alone.
  answered = false;
  third->CheckSession([&](std::optional<bool> a) { answered = true, answer = a; });
  ASSERT_TRUE(PollUntil([&] { third->Poll(); }, [&] { return answered; }));
  // A server that cannot be reached also gives no value, so the two checks that follow are needed
  // to show that the session itself was dropped and its file deleted.
  EXPECT_EQ(answer, std::nullopt);
  EXPECT_FALSE(third->HasSession());
  EXPECT_FALSE(std::filesystem::exists(file));
}

// The client must report failure through its callbacks and not leave the game waiting when nothing
// listens at the address.
TEST_P(Server, AStoppedServerGivesNoAnswerAndFailedRequests) {
  Start();
  const std::string url = server->Url();
  server->Kill(SIGKILL);
  ServiceClient client({url, cert, "", 500, 1000});
  // Counts the sign-in, the trophy and the score, hence the 3 awaited below. The session check has
  // no success flag and is tracked separately.
  int failures = 0;
  bool sessionAnswered = false;
  client.SignIn("hal", "token-1", [&](bool ok, const std::string& message) {
    failures += !ok;
    EXPECT_FALSE(message.empty());
  });
  client.UnlockTrophy(109967, [&](bool ok) { failures += !ok; });
  client.AddScore({0, 5, "5", "Cheating? No."}, [&](bool ok) { failures += !ok; });
  // Becomes true just for an answer without a value. A definite true or false would leave it
  // false, and the poll below would fail.
  client.CheckSession([&](std::optional<bool> a) { sessionAnswered = !a.has_value(); });
  ASSERT_TRUE(PollUntil([&] { client.Poll(); }, [&] { return failures == 3 && sessionAnswered; }));
  EXPECT_EQ(client.InFlight(), 0u);
}

// Scores and trophies are posted in a stream; the server is killed without warning in the
// middle. Every write the server acknowledged is in the database after a restart.
TEST_P(Server, NoAcknowledgedWriteIsLostWhenTheServerIsKilled) {
  // The rate is set far above what the stream needs, so that no write is turned away with a 429
  // and the kill is what ends it.
  Start({"--rate", "100000"});
  auto client = Client();
  bool signedIn = false;
  client->SignIn("stream", "token-1", [&](bool ok, const std::string&) { signedIn = ok; });
  ASSERT_TRUE(PollUntil([&] { client->Poll(); }, [&] { return signedIn; }));

  std::vector<int> ackedScores, ackedTrophies;
  // `sent - answered` is the number of requests in flight. Failed answers count as well, otherwise
  // a failure would take up a place in the stream for good.
  int answered = 0, sent = 0;
  const std::vector<int> trophyIds = {109957, 109958, 109959, 109960, 109961, 109962, 109963, 109964};
  // Sends the next write. Requests 3, 13, 23 and so on up to 73 unlock one trophy each, and the
  // rest are scores: n = 13 gives trophyIds[1], 109958, while n = 14 gives the score 1014. After
  // 73 the trophies are used up and just scores follow.
  auto post = [&] {
    const int n = sent++;
    if (n % 10 == 3 && n / 10 < static_cast<int>(trophyIds.size())) {
      const int id = trophyIds[n / 10];
      // The id is copied because the callback runs after post() has returned. What is captured by
      // reference lives in the test and outlasts the client's polling.
      client->UnlockTrophy(id, [&, id](bool ok) {
        ++answered;
        if (ok) ackedTrophies.push_back(id);
      });
    } else {
      // Each score has a value of its own, 1000 + n, so a lost one can be told from the others by
      // value alone.
      client->AddScore({0, 1000 + n, std::to_string(1000 + n), "Cheating? No."}, [&, n](bool ok) {
        ++answered;
        if (ok) ackedScores.push_back(1000 + n);
      });
    }
  };
  // Keep 8 requests in flight; kill the server once 60 have been acknowledged.
  for (int i = 0; i < 8; ++i) post();
  // Tops the stream back up to 8 after each poll, so writes are still under way when the kill
  // comes. By 60 acknowledgements at least 60 requests have been sent, among them the trophies at
  // 3, 13, 23, 33, 43 and 53.
  ASSERT_TRUE(PollUntil([&] { client->Poll(); while (sent - answered < 8) post(); },
                        [&] { return ackedScores.size() + ackedTrophies.size() >= 60; }));
  // SIGKILL cannot be caught, so the server gets no chance to flush anything on the way out: an
  // acknowledged write has to be in the store already.
  server->Kill(SIGKILL);
  // What was in flight fails; nothing is acknowledged from now on.
  ASSERT_TRUE(PollUntil([&] { client->Poll(); }, [&] { return client->InFlight() == 0; }));
  // With no trophy acknowledged, the last loop would have nothing to check and pass without
  // testing trophies.
  ASSERT_GT(ackedTrophies.size(), 0u);

  Start();  // the restart recovers SQLite's write-ahead log
  server->Kill(SIGTERM);
  // Reads one column of a table as a set of numbers. The stores name the joining function
  // differently, and PostgreSQL's string_agg takes text, hence the cast.
  auto stored = [&](const std::string& column, const std::string& table) {
    const std::string list = records.Query(GetParam() == Store::kSqlite
                                               ? "SELECT group_concat(" + column + ") FROM " + table
                                               : "SELECT string_agg(" + column + "::text, ',') FROM " + table);
    std::set<int> out;
    // Splits at the commas: "1000,1001" gives 1000 from 0 to 4, then 1001 from 5 to the end, where
    // the missing comma is replaced by the text's length. An empty list gives an empty set.
    for (std::size_t at = 0; at < list.size();) {
      std::size_t end = list.find(',', at);
      if (end == std::string::npos) end = list.size();
      out.insert(std::atoi(list.substr(at, end - at).c_str()));
      at = end + 1;
    }
    return out;
  };
  const std::set<int> storedScores = stored("value", "scores"), storedTrophies = stored("trophy_id", "trophies");
  // Checked in one direction alone. The store may hold more than was acknowledged, because a write
  // can be kept and the server killed before its answer gets out.
  for (int v : ackedScores) EXPECT_TRUE(storedScores.count(v)) << "acknowledged score " << v << " lost";
  for (int id : ackedTrophies) EXPECT_TRUE(storedTrophies.count(id)) << "acknowledged trophy " << id << " lost";
}

// Browsers: pages of the allowed origins get answers they may read (preflights included);
// any other page is refused before the service does anything; the game's client sends no
// Origin and is unaffected.
TEST_P(Server, AnswersPagesOfAllowedOriginsOnly) {
  // The option is given once for each origin, and the second one has to work as well as the first.
  Start({"--allow-origin", "http://localhost:8080", "--allow-origin", "http://127.0.0.1:9000"});
  const std::string session = SignInRaw("keeper");
  ASSERT_EQ(session.size(), 64u);
  const std::string preflightPost = "Access-Control-Request-Method: POST";
  const std::string preflightHeaders = "Access-Control-Request-Headers: authorization, content-type";
  // An empty `error` means that the body's error text is not checked, as for answers that succeed.
  struct Case {
    std::string name, method, path, body;
    std::vector<std::string> headers;
    bool signedIn;
    long status;
    std::string allowOrigin;  // empty: the answer must not name any origin
    std::string error;
  };
  const std::string big(20000, 'a');
  // An origin is scheme, host and port together, so port 8081 is another page than 8080. Errors to
  // an allowed page (401, 413) must name its origin too, or the browser would hide the reason from
  // the page. The refused score is sent with a valid session, so the origin alone is what turns it
  // away.
  const std::vector<Case> cases = {
      {"allowed page", "GET", "/v1/health", "", {"Origin: http://localhost:8080"}, false, 200, "http://localhost:8080", ""},
      {"second allowed page", "GET", "/v1/health", "", {"Origin: http://127.0.0.1:9000"}, false, 200,
       "http://127.0.0.1:9000", ""},
      {"no page (the game's client)", "GET", "/v1/health", "", {}, false, 200, "", ""},
      {"another port", "GET", "/v1/health", "", {"Origin: http://localhost:8081"}, false, 403, "",
       "this service does not answer pages from that origin"},
      {"a sandboxed page", "GET", "/v1/health", "", {"Origin: null"}, false, 403, "",
       "this service does not answer pages from that origin"},
      {"refused page signs in", "POST", "/v1/signin", R"({"user": "visitor", "token": "token-1"})",
       {"Origin: https://games.example"}, false, 403, "", "this service does not answer pages from that origin"},
      {"refused page sends a score", "POST", "/v1/scores", R"({"value": 5, "display": "5"})",
       {"Origin: https://games.example"}, true, 403, "", "this service does not answer pages from that origin"},
      {"preflight", "OPTIONS", "/v1/scores", "", {"Origin: http://localhost:8080", preflightPost, preflightHeaders},
       false, 204, "http://localhost:8080", ""},
      {"refused preflight", "OPTIONS", "/v1/scores", "", {"Origin: https://games.example", preflightPost}, false, 403,
       "", "this service does not answer pages from that origin"},
      {"allowed page, not signed in", "GET", "/v1/session", "", {"Origin: http://localhost:8080"}, false, 401,
       "http://localhost:8080", "not signed in"},
      {"allowed page, body too large", "POST", "/v1/signin", "{\"user\": \"" + big + "\", \"token\": \"abcd\"}",
       {"Origin: http://localhost:8080"}, false, 413, "http://localhost:8080", "the request body is larger than allowed"},
      {"allowed page sends a score", "POST", "/v1/scores", R"({"value": 7, "display": "7"})",
       {"Origin: http://localhost:8080"}, true, 200, "http://localhost:8080", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Raw r = Request(*server, cert, c.method, c.path, c.body, c.signedIn ? session : "", c.headers);
    EXPECT_EQ(r.status, c.status) << r.body.dump();
    // The answer names the asking page's own origin, not the whole list and not a wildcard.
    EXPECT_EQ(r.Header("access-control-allow-origin"), c.allowOrigin);
    EXPECT_EQ(r.Header("access-control-allow-credentials"), "");
    if (!c.allowOrigin.empty()) {
      // Tells caches that the answer depends on the Origin header, so that one made for the first
      // allowed page is not handed to the second.
      EXPECT_EQ(r.Header("vary"), "Origin");
    }
    if (!c.error.empty()) {
      // A 204 has no body to read, and value() throws on anything but an object, hence the check.
      EXPECT_EQ(r.body.is_object() ? r.body.value("error", "") : "", c.error);
    }
    if (c.method == "OPTIONS" && c.status == 204) {
      // The preflight asked about POST alone. Expecting DELETE as well shows that the service
      // states its own list of methods and does not echo the question.
      EXPECT_NE(r.Header("access-control-allow-methods").find("POST"), std::string::npos);
      EXPECT_NE(r.Header("access-control-allow-methods").find("DELETE"), std::string::npos);
      EXPECT_NE(r.Header("access-control-allow-headers").find("Authorization"), std::string::npos);
      EXPECT_NE(r.Header("access-control-allow-headers").find("Content-Type"), std::string::npos);
    }
  }
  // The refused page's sign-in registered nobody, and its score was not kept: only the
  // allowed page's 7 stands.
  const Raw first = Request(*server, cert, "POST", "/v1/signin", R"({"user": "visitor", "token": "token-1"})");
  // 201 is the answer for a new account. Had the refused page's sign-in been carried out, this
  // name would already exist.
  EXPECT_EQ(first.status, 201);
  const Raw board = Request(*server, cert, "GET", "/v1/leaderboard?all=1", "", session);
  ASSERT_TRUE(board.body.is_object()) << board.body.dump();
  // One entry means that the refused page's 5 is missing. An assertion, because the next line
  // reads the first element.
  ASSERT_EQ(board.body["top"].size(), 1u);
  EXPECT_EQ(board.body["top"][0].value("value", 0), 7);
}

TEST_P(Server, AnswersNoPageUnlessOriginsAreAllowed) {
  Start();
  // Without an Origin header the same address answers, so the 403s below come from the page's
  // origin and not from a server that is down.
  EXPECT_EQ(Request(*server, cert, "GET", "/v1/health", "").status, 200);
  for (const std::string method : {"GET", "OPTIONS"}) {
    const Raw r = Request(*server, cert, method, "/v1/health", "",
                          "", {"Origin: http://localhost:8080", "Access-Control-Request-Method: GET"});
    EXPECT_EQ(r.status, 403) << method;
    EXPECT_EQ(r.Header("access-control-allow-origin"), "") << method;
  }
}

TEST(ServerOrigins, OnlyPlainOriginsMayBeAllowed) {
  struct Case {
    std::string origin;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"http://localhost:8080", true},   {"https://games.example", true},  {"http://127.0.0.1:9000", true},
      {"http://[::1]:8080", true},       {"*", false},                     {"null", false},
      {"http://localhost:8080/", false}, {"http://localhost/page", false}, {"ftp://localhost", false},
      {"http://", false},                {"http://Localhost:8080", false}, {"http://localhost:99999", false},
      {"http://localhost:", false},      {"http://a@localhost", false},    {"http://[::1", false},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(service::CheckOrigin(c.origin, error), c.ok) << c.origin;
    // The message is set exactly when the origin is refused, so a caller can show it without
    // further checks.
    EXPECT_EQ(error.empty(), c.ok) << c.origin;
  }
  // The server itself refuses a wildcard at start, saying why.
  const std::string command = std::string(ZARNIK_SERVICE_BINARY) + " --allow-origin '*' --self-signed /dev/null 2>&1";
  // popen runs the command through a shell: the quotes around the star keep it from being expanded
  // to file names, and 2>&1 brings the error output into the pipe read here.
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string said;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p)) said += buffer;
  // pclose gives a wait status and not the exit code, which is why it is taken apart with
  // WIFEXITED and WEXITSTATUS below.
  const int status = pclose(p);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << said;
  EXPECT_NE(said.find("--allow-origin: an origin is http:// or https://"), std::string::npos) << said;
}

// Connections that never start TLS, that shake hands and say nothing, that stop halfway
// through a request's headers or its body: with two workers and hundreds of them open, every
// request is still answered.
TEST_P(Server, SilentAndSlowConnectionsTakeNoWorker) {
  Start({"--threads", "2"});
  // Owns the connections until the test ends. Dropping one earlier would close it and free
  // whatever the server holds for it.
  std::vector<std::unique_ptr<RawConnection>> idle;
  // Returns nothing because the ASSERT macros need a void function. A failed assertion leaves the
  // lambda, not the test.
  auto open = [&](int count, const std::string& send, bool tls) {
    for (int i = 0; i < count; ++i) {
      auto c = std::make_unique<RawConnection>();
      ASSERT_TRUE(tls ? c->ConnectTls(server->Port()) : c->Connect(server->Port())) << c->error;
      if (!send.empty()) {
        ASSERT_TRUE(c->Send(send));
      }
      idle.push_back(std::move(c));
    }
  };
  // Together with the four lines below this makes 420 connections against two workers. If a
  // stalled connection held a worker, two of them would be enough to stop the service.
  open(300, "", false);                                              // no TLS at all
  open(30, "", true);                                                // TLS, then nothing
  open(30, "GET /v1/health HTTP/1.1\r\nHost: x\r\n", true);      // headers never finished
  // Promises 100 bytes and sends 4 of them.
  open(30, "POST /v1/signin HTTP/1.1\r\nContent-Length: 100\r\n\r\n{\"us", true);  // body never finished
  open(30, "POST /v1/signin HTTP/1.1\r\n", true);                  // a POST that never says its length
  // More requests than there are workers, so the result does not rest on a single lucky one.
  for (int i = 0; i < 4; ++i) {
    const Raw r = Request(*server, cert, "GET", "/v1/health", "");
    EXPECT_EQ(r.status, 200) << "request " << i << " was not answered";
  }
  // A health check does little; signing in shows that requests with a body and a write to the
  // store also get through.
  EXPECT_TRUE(SignInRaw("busy_day").size() == 64u);
}

// Over the wire as in memory: a body past the cap is refused before it ends, and requests sent
// back to back are answered in order.
TEST_P(Server, RefusesLongBodiesBeforeTheyEndAndAnswersPipelinedRequests) {
  Start();
  {
    // Chunked sending states no total length, so the server cannot refuse by a header and has to
    // count the bytes as they arrive.
    RawConnection c;
    ASSERT_TRUE(c.ConnectTls(server->Port())) << c.error;
    std::string body = "POST /v1/signin HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Chunk sizes are hexadecimal: 1000 is 4096 bytes, and six chunks make 24576. The closing
    // chunk of size 0 is left out, so an answer can come just from a server that does not wait for
    // the end.
    for (int i = 0; i < 6; ++i) body += "1000\r\n" + std::string(4096, 'x') + "\r\n";  // 24 KiB, never ended
    ASSERT_TRUE(c.Send(body));
    const std::string answer = c.ReceiveAll(10);
    // rfind with position 0 looks at the start alone, so this asks whether the answer begins with
    // the 413 status line.
    EXPECT_EQ(answer.rfind("HTTP/1.1 413 ", 0), 0u) << answer.substr(0, 200);
  }
  RawConnection c;
  ASSERT_TRUE(c.ConnectTls(server->Port())) << c.error;
  const std::string signIn = R"({"user": "piper", "token": "token-1"})";
  // Three requests go out in one piece before any answer is read. The last asks for the connection
  // to be closed, which gives ReceiveAll an end to read up to.
  ASSERT_TRUE(c.Send("GET /v1/health HTTP/1.1\r\n\r\nGET /v1/nowhere HTTP/1.1\r\n\r\n"
                     "POST /v1/signin HTTP/1.1\r\nConnection: close\r\nContent-Length: " +
                     std::to_string(signIn.size()) + "\r\n\r\n" + signIn));
  const std::string answers = c.ReceiveAll(10);
  std::vector<std::string> statuses;
  // The text searched for is 9 characters long, so the three-digit status starts at at + 9.
  // Searching on from at + 1 finds the next answer.
  for (std::size_t at = answers.find("HTTP/1.1 "); at != std::string::npos; at = answers.find("HTTP/1.1 ", at + 1))
    statuses.push_back(answers.substr(at + 9, 3));
  EXPECT_EQ(statuses, (std::vector<std::string>{"200", "404", "201"})) << answers;
}

// Only forward-secret AEAD suites, the server's preference first; answers are never
// compressed, and say that the service is HTTPS only.
TEST_P(Server, TlsOffersAeadSuitesInItsOwnOrderAndAnswersAreNeverCompressed) {
  Start();
  struct Case {
    std::string what, offered;
    bool agrees;
    std::string agreed;
  };
  // `offered` is the client's list in its order of preference. In both agreeing cases AES-128-GCM
  // comes second and is still chosen, which shows that the server's order decides. The CBC lists
  // hold nothing the server accepts, so the handshake must fail.
  const std::vector<Case> cases = {
      {"CBC with SHA-1", "ECDHE-ECDSA-AES128-SHA:ECDHE-ECDSA-AES256-SHA", false, ""},
      {"CBC with SHA-256", "ECDHE-ECDSA-AES128-SHA256:ECDHE-ECDSA-AES256-SHA384", false, ""},
      {"the client prefers ChaCha20", "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-ECDSA-AES128-GCM-SHA256", true,
       "ECDHE-ECDSA-AES128-GCM-SHA256"},
      {"the client prefers AES-256", "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-ECDSA-AES128-GCM-SHA256", true,
       "ECDHE-ECDSA-AES128-GCM-SHA256"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawConnection conn;
    EXPECT_EQ(conn.ConnectTls(server->Port(), c.offered, true), c.agrees) << conn.error;
    if (c.agrees) {
      EXPECT_EQ(conn.Cipher(), c.agreed);
    }
  }
  // The client offers three codings, so a plain answer is the server's choice and not for want of
  // an offer.
  const Raw r = Request(*server, cert, "POST", "/v1/signin", R"({"user": "squeezed", "token": "token-1"})", "",
                        {"Accept-Encoding: br, gzip, deflate"});
  EXPECT_EQ(r.status, 201);
  EXPECT_EQ(r.Header("content-encoding"), "") << "an answer holding a session is never compressed";
  EXPECT_NE(r.Header("strict-transport-security").find("max-age="), std::string::npos);
}

// The databases hold token hashes and sessions: only their owner may read them, also one
// an older service made readable by all.
TEST_P(SqliteServer, DatabasesAreTheOwnersOnly) {
  // Keeps the permission bits and drops the file type. A missing file gives -1, which cannot be
  // taken for 0600.
  auto modeOf = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
  };
  Start();
  SignInRaw("private");
  EXPECT_EQ(modeOf(dir.File("service.db")), 0600);
  // Looked at while the server runs and after a sign-in has written something: SQLite deletes the
  // log when the last connection closes cleanly.
  EXPECT_EQ(modeOf(dir.File("service.db-wal")), 0600);
  server->Kill(SIGTERM);

  // The embedded form, on a file left readable by all.
  const std::string data = dir.File("data");
  std::filesystem::create_directories(data);
  sqlite3* db = nullptr;
  // Creates the database file before the service does, so that its mode can be set by hand.
  ASSERT_EQ(sqlite3_open(service::EmbeddedDatabasePath(data).c_str(), &db), SQLITE_OK);
  sqlite3_close(db);
  ::chmod(service::EmbeddedDatabasePath(data).c_str(), 0644);
  // Making the object is enough to narrow the mode; no call is needed. The cost of 4 is the lowest
  // bcrypt allows and keeps the test quick.
  service::EmbeddedApi api(data, {.bcryptCost = 4});
  EXPECT_EQ(modeOf(service::EmbeddedDatabasePath(data)), 0600);
}

// The server replays a posted run with the game's assets: the arena bot's five-minute round,
// posted as made by an earlier version the server was told of, is verified; its run is then
// anyone's to fetch. The posted score's route takes the run's half a megabyte, and the other
// routes keep their small cap.
TEST_P(Server, ReplaysAPostedRunOfAVersionItWasToldOf) {
  // The version named here has to match the "version" in the posted run below, since the run is
  // meant to pass as one made by an earlier version.
  Start({"--known-version", "0.0.9", "--verify-workers", "1"});
  const std::string session = SignInRaw("bot");
  std::ifstream in(service::BuiltInAssetsDir() + "/demo/arena_bot.input", std::ios::binary);
  // Reads the file byte for byte. The additional parentheses keep the line from being parsed as a
  // function declaration.
  const std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Also catches a missing file, which would leave the input empty.
  ASSERT_GT(input.size(), 16u * 1024);
  // The recording travels as a JSON text, so it has to be valid UTF-8: dump() throws on other
  // bytes. The value has to be the score this input and seed lead to, or the replay could not
  // confirm it.
  const json round = {{"value", 4615}, {"display", "4615"}, {"extra", "Cheating? No."},
                      {"run", {{"input", input}, {"seed", 2}, {"scene", "ScoreMode"}, {"version", "0.0.9"}}}};
  const Raw posted = Request(*server, cert, "POST", "/v1/scores", round.dump(), session);
  ASSERT_EQ(posted.status, 200) << posted.text.substr(0, 200);
  EXPECT_EQ(posted.body.value("verdict", ""), "verified") << posted.body.value("reason", "");
  // No session is sent, which is what shows that anyone may fetch the run. 0LL makes value() read
  // the id as a 64-bit number.
  const Raw run = Request(*server, cert, "GET", "/v1/runs/" + std::to_string(posted.body.value("id", 0LL)), "");
  ASSERT_EQ(run.status, 200) << run.text.substr(0, 200);
  // The input comes back unchanged, so whoever fetches the run can replay it too.
  EXPECT_EQ(run.body["run"].value("input", ""), input);
  // Just the first 20000 bytes of an input the score route has taken in full. The session is the
  // same, so the refusal is about this route's cap and not about the caller.
  EXPECT_EQ(Request(*server, cert, "PUT", "/v1/data", json{{"key", "k"}, {"value", input.substr(0, 20000)}}.dump(),
                    session)
                .status,
            413);
}

// Runs each Server test once per store, with the store's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Stores, Server, ::testing::Values(Store::kSqlite, Store::kPostgres),
                         [](const auto& info) { return StoreName(info.param); });
// Tests written for Server are not inherited by this suite, so they do not run a second time on
// SQLite.
INSTANTIATE_TEST_SUITE_P(File, SqliteServer, ::testing::Values(Store::kSqlite),
                         [](const auto& info) { return StoreName(info.param); });

}  // namespace
}  // namespace zk::test
