// What an operator runs the service with: a settings file, the request log, readiness, the
// metrics, and an online backup of the SQLite file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <functional>
#include <fstream>
#include <sstream>

#include "service/core/service.h"
#include "service/core/sqlite_storage.h"
#include "service/server/http_api.h"
#include "tests/service/memory_http.h"
#include "tests/service/service_helpers.h"
#include "tests/service/stores.h"

namespace zk::test {
namespace {

using nlohmann::json;

// Gives an empty string when the file cannot be opened, so a missing log shows up later as too few
// lines.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The program's exit status and what it said.
std::pair<int, std::string> RunService(const std::string& args) {
  // The command goes through the shell, which splits `args` at spaces, so the paths in it must
  // hold none. `2>&1` folds the error stream into the pipe, so a refusal is caught whichever
  // stream it is written to.
  FILE* p = popen((std::string(ZARNIK_SERVICE_BINARY) + " " + args + " 2>&1").c_str(), "r");
  std::string said;
  char buffer[512];
  while (p && std::fgets(buffer, sizeof buffer, p)) said += buffer;
  // The loop above reads to the end of the output before `pclose` waits for the program. A failed
  // `popen` leaves -1, which does not count as a normal exit, so the caller gets -1, as it does
  // for a program ended by a signal.
  const int status = p ? pclose(p) : -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, said};
}

// The value of one sample line of the metrics ("name{labels} value"), or -1 when absent.
double Sample(const std::string& metrics, const std::string& series) {
  // The newline in front ties the match to the start of a line and the space behind it to the
  // whole series, so a longer name or a `# TYPE` line does not match.
  const std::size_t at = metrics.find("\n" + series + " ");
  // The 2 steps over that newline and that space: for `zarnik_open_connections`, 23 characters
  // long, the number starts at `at` + 25.
  return at == std::string::npos ? -1 : std::atof(metrics.c_str() + at + series.size() + 2);
}

// `dir` is declared before `records`, which is built in it; members are destroyed in reverse, so
// the records go while their folder is still there.
class Operators : public ::testing::TestWithParam<Store> {
 protected:
  TempDir dir;
  StoreUnderTest records{GetParam(), dir};
  void SetUp() override {
    NeedStore(records);
  }
};

TEST_P(Operators, ASettingsFileTheRequestLogReadinessAndMetrics) {
  const std::string config = dir.File("service.conf");
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // the server reads it. The comment line and the spaces around `threads = 3` are part of the
  // test: the server must start with them.
  std::ofstream(config) << "# the operators' settings\nlog-requests = true\nrate = 1\n  threads = 3  \n";
  ServerProcess server(records.Address(), dir.File("cert.pem"), {"--config", config}, dir.File("log.jsonl"));
  ASSERT_TRUE(server.Running()) << server.startError;
  const std::string cert = dir.File("cert.pem");

  const Raw ready = Request(server, cert, "GET", "/v1/ready", "");
  EXPECT_EQ(ready.status, 200);
  // Compares the whole object, so a field added to the answer fails here too.
  EXPECT_EQ(ready.body, (json{{"ready", true}, {"schema", service::kSchemaVersion}}));
  const Raw in = Request(server, cert, "POST", "/v1/signin", R"({"user": "operator", "token": "token-1"})");
  const std::string session = in.body.value("session", "");
  // The settings file's budget (a burst of two) meets its limit.
  long last = 0;
  // Stops at the first 429, which is why the metrics below can ask for exactly one refused unlock.
  // Ten tries are enough at one request a second after the burst.
  for (int i = 0; i < 10 && last != 429; ++i)
    last = Request(server, cert, "POST", "/v1/trophies/unlock", R"({"id": 109967})", session).status;
  EXPECT_EQ(last, 429) << "the settings file's rate holds";
  {
    // A path no UTF-8 reader takes: the log line stays valid JSON.
    RawConnection odd;
    ASSERT_TRUE(odd.ConnectTls(server.Port())) << odd.error;
    odd.Send("GET /v1/nowhere/\xff\xfe HTTP/1.1\r\nConnection: close\r\n\r\n");
    // `rfind` at position 0 asks whether the answer starts with this status line.
    EXPECT_EQ(odd.ReceiveAll(10).rfind("HTTP/1.1 404", 0), 0u);
  }

  const Raw metrics = Request(server, cert, "GET", "/metrics", "");
  ASSERT_EQ(metrics.status, 200);
  const std::string& m = metrics.text;
  struct Series {
    std::string name;
    double least, most;
  };
  // Where `least` equals `most` the count is exact, because this test makes each of those requests
  // once; a request added above changes these numbers. The others have only a lower bound. The
  // `+Inf` bucket holds every request timed: readiness, the sign-in, at least two unlocks and the
  // odd path make five.
  const std::vector<Series> series = {
      {"zarnik_requests_total{route=\"/v1/ready\",status=\"200\"}", 1, 1},
      {"zarnik_requests_total{route=\"/v1/signin\",status=\"201\"}", 1, 1},
      {"zarnik_requests_total{route=\"/v1/trophies/unlock\",status=\"429\"}", 1, 1},
      {"zarnik_requests_total{route=\"other\",status=\"404\"}", 1, 1},  // any unknown path, one series
      {"zarnik_rate_limited_total{budget=\"account\"}", 1, 1},
      {"zarnik_request_seconds_bucket{le=\"+Inf\"}", 5, 1e9},
      {"zarnik_database_calls_total", 3, 1e9},
      {"zarnik_open_connections", 1, 1e9},  // this request's own, at least
  };
  for (const Series& s : series) {
    // An absent series comes back as -1, below every `least` in the table, so it fails the first
    // check, which prints all the metrics.
    const double v = Sample(m, s.name);
    EXPECT_GE(v, s.least) << s.name << "\n" << m;
    EXPECT_LE(v, s.most) << s.name;
  }
  EXPECT_GT(Sample(m, "zarnik_database_seconds_total"), 0);
  EXPECT_NE(m.find("# TYPE zarnik_request_seconds histogram"), std::string::npos);
  // The server is told to stop before its log is read, so the lines are not counted while requests
  // may still be written.
  server.Kill(SIGTERM);

  // One JSON line per request, the odd path's bytes included, and no session in any.
  std::istringstream log(Slurp(dir.File("log.jsonl")));
  std::string line;
  std::vector<json> lines;
  while (std::getline(log, line)) {
    EXPECT_EQ(line.find(session), std::string::npos) << "a session in the log";
    // With exceptions off, a broken line parses to a discarded value, which is no object; the
    // assertion then prints the line itself.
    const json j = json::parse(line, nullptr, false);
    ASSERT_TRUE(j.is_object()) << line;
    lines.push_back(j);
  }
  ASSERT_GE(lines.size(), 5u);
  // The requests were made one after another, so the log keeps their order: readiness first, then
  // the sign-in.
  EXPECT_EQ(lines[0].value("route", ""), "/v1/ready");
  EXPECT_EQ(lines[0].value("status", 0), 200);
  EXPECT_EQ(lines[1].value("method", ""), "POST");
  for (const json& j : lines)
    for (const char* field : {"time", "method", "route", "path", "status", "ms"}) EXPECT_TRUE(j.contains(field)) << j;
}

TEST(OperatorSettings, ABadSettingsFileIsRefusedNamingItsLine) {
  TempDir dir;
  struct Case {
    std::string text, said;
  };
  // `said` follows the file's path directly, as in `bad.conf:2: ...`. Lines count from 1, and the
  // first case has a good line before the bad one to show that the number moves.
  const std::vector<Case> cases = {
      {"port = 0\npassword = x\n", ":2: there is no setting \"password\""},
      {"log-requests = yes\n", ":1: \"log-requests\" is true or false"},
      {"port 8443\n", ":1: a setting is \"key = value\""},
  };
  for (const Case& c : cases) {
    // Opening the file again empties it, so each case sees its own text only.
    std::ofstream(dir.File("bad.conf")) << c.text;
    const auto [status, said] = RunService("--self-signed " + dir.File("c.pem") + " --config " + dir.File("bad.conf"));
    EXPECT_EQ(status, 2) << said;
    EXPECT_NE(said.find(dir.File("bad.conf") + c.said), std::string::npos) << said;
  }
}

// A backup taken while the server runs is a database of its own with every record.
TEST(OperatorBackup, CopiesTheFileWhileTheServerRuns) {
  TempDir dir;
  ServerProcess server(dir.File("live.db"), dir.File("cert.pem"));
  ASSERT_TRUE(server.Running()) << server.startError;
  const std::string cert = dir.File("cert.pem");
  const Raw in = Request(server, cert, "POST", "/v1/signin", R"({"user": "kept", "token": "token-1"})");
  Request(server, cert, "POST", "/v1/scores", R"({"value": 31337, "display": "31337"})", in.body.value("session", ""));
  // The server is still up here, and the score was answered before the backup starts, so the copy
  // must hold it.
  const auto [status, said] = RunService("backup " + dir.File("copy.db") + " --db " + dir.File("live.db"));
  ASSERT_EQ(status, 0) << said;
  // Opens the copy directly, without the server, to show that it stands without the live file.
  service::SqliteStorage copy(dir.File("copy.db"));
  const auto kept = copy.FindAccount("kept");
  ASSERT_TRUE(kept);
  ASSERT_TRUE(copy.BestOf(0, kept->id, false));
  EXPECT_EQ(copy.BestOf(0, kept->id, false)->value, 31337);
  // Never over an earlier backup; PostgreSQL has its own tool.
  EXPECT_EQ(RunService("backup " + dir.File("copy.db") + " --db " + dir.File("live.db")).first, 1);
  // No database has to run at this address: the test wants only exit status 2 and a message that
  // names the tool to use.
  const auto pg = RunService("backup x.sql --db postgresql://u@127.0.0.1:1/db");
  EXPECT_EQ(pg.first, 2);
  EXPECT_NE(pg.second.find("pg_dump"), std::string::npos);
}

// Readiness on the store itself: ready while the database answers with this build's schema, not
// ready (503, saying why) once its schema is another build's or the database has gone.
TEST_P(Operators, ReadinessFollowsTheDatabaseAndItsSchema) {
  struct Case {
    const char* name;
    std::function<void(const StoreUnderTest&)> change;  // done to the records before asking; null: nothing
    bool postgresOnly;
    std::string status, body;
  };
  const Case cases[] = {
      {"this build's schema", nullptr, false, "HTTP/1.1 200 OK",
       json{{"ready", true}, {"schema", service::kSchemaVersion}}.dump()},
      {"another build's schema",
       [](const StoreUnderTest& s) {
         // One above this build's number, so the case stays right when the schema version is
         // raised.
         s.Query("INSERT INTO schema_version (version) VALUES (" + std::to_string(service::kSchemaVersion + 1) + ")");
       },
       false, "HTTP/1.1 503 Service Unavailable", R"({"error":"the database's schema is not this service's"})"},
      {"the database dropped under the service",
       [](const StoreUnderTest& s) {
         const std::size_t slash = s.Address().rfind('/');
         PostgresCluster::Get()->Query(s.Address().substr(0, slash + 1) + "postgres",
                                       "DROP DATABASE " + s.Address().substr(slash + 1) + " WITH (FORCE)");
       },
       true, "HTTP/1.1 503 Service Unavailable", R"({"error":"the database cannot be reached"})"},
  };
  for (const Case& c : cases) {
    if (c.postgresOnly && GetParam() != Store::kPostgres) continue;
    SCOPED_TRACE(c.name);
    // Every case has records of its own, numbered by its place in the array, because a changed
    // schema or a dropped database would spoil the next case. The subtraction needs `c` to be a
    // reference into `cases`, not a copy.
    const StoreUnderTest store(GetParam(), dir, std::string("ready-") + std::to_string(&c - cases) + ".db");
    ASSERT_TRUE(store.Available()) << store.Why();
    std::unique_ptr<service::Storage> storage = store.Open();
    service::Service service(*storage, {.bcryptCost = 4});
    service::HttpApi api(service, {});
    // Done only after the storage is open and the service built, so the change happens under a
    // running service and not before its start.
    if (c.change) c.change(store);
    const MemoryExchange x = ServeBytes(api, "GET /v1/ready HTTP/1.1\r\n\r\n");
    // One request went in, so the bytes hold one answer: its status line ends at the first line
    // break, and the body is all that follows the blank line.
    EXPECT_EQ(x.out.substr(0, x.out.find("\r\n")), c.status);
    EXPECT_EQ(x.out.substr(x.out.find("\r\n\r\n") + 4), c.body);
  }
}

// Runs each `TEST_P` above once per store; the settings and backup tests are plain `TEST`s and run
// once.
INSTANTIATE_TEST_SUITE_P(Stores, Operators, ::testing::Values(Store::kSqlite, Store::kPostgres),
                         [](const auto& info) { return StoreName(info.param); });

}  // namespace
}  // namespace zk::test
