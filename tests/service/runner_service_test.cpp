// The game run headless on each real form of the service: the tester area's registration with
// `--service local` (the embedded service in the data directory) and with `--service-url` (a
// zarnik-service server on loopback), checked in the log, the trace and the stored data.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "backends/desktop/service_client.h"
#include "service/core/sqlite_storage.h"
#include "service/device/embedded_api.h"
#include "service/verify/game_verifier.h"
#include "tests/service/service_helpers.h"

namespace zk::test {
namespace {

using nlohmann::json;

// A file that can't be opened reads as an empty string, not as an error. A test that expects a
// text to be absent would then pass on a missing log, so such checks stand beside one for a text
// that must be there.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the tester area for five seconds; the exit code.
int RunArea(const TempDir& dir, const std::string& serviceArgs) {
  // The log, the trace and the output all land in the data directory. Standard output is
  // redirected before 2>&1, so errors reach out.txt too, and each run in the same directory
  // replaces the out.txt of the run before.
  const std::string cmd = std::string(ZARNIK_GAME_BINARY) + " --headless --scene Area_51 --seconds 5 --data-dir " +
                          dir.Path() + " --log " + dir.File("log.txt") + " --trace " + dir.File("trace.jsonl") + " " +
                          serviceArgs + " > " + dir.File("out.txt") + " 2>&1";
  // This is the status system() gives, which is 0 when the command exits with 0. Compare it with 0
  // only, since other values need not equal the exit code.
  return std::system(cmd.c_str());
}

// The stream is a temporary, so the file is flushed and closed when the statement ends, before a
// game process can read it. The keys given replace the whole file.
void WriteSettings(const TempDir& dir, const json& keys) { std::ofstream(dir.File("settings.json")) << keys.dump(); }

// The data call's answer in the trace: true, false, or null; missing when there was none.
std::optional<json> DataAnswer(const std::string& trace) {
  std::istringstream in(trace);
  std::string line;
  while (std::getline(in, line)) {
    // With exceptions turned off, a line that isn't JSON parses to a discarded value, which is not
    // an object and is passed over below.
    const json e = json::parse(line, nullptr, false);
    // is_object() has to come first, because value() throws on anything but an object. The first
    // matching answer ends the search.
    if (e.is_object() && e.value("event", "") == "service.answer" && e.value("operation", "") == "data")
      return e.contains("answer") ? e["answer"] : json();
  }
  return std::nullopt;
}

// Gives the whole event objects in the order of the trace, so callers may take element 0 as the
// earliest. Lines that don't parse are skipped.
std::vector<json> Events(const std::string& trace, const std::string& event) {
  std::vector<json> out;
  std::istringstream in(trace);
  std::string line;
  while (std::getline(in, line)) {
    const json e = json::parse(line, nullptr, false);
    if (e.is_object() && e.value("event", "") == event) out.push_back(e);
  }
  return out;
}

// The canned services of the runner: what the tester check does with each answer, in the trace.
TEST(RunnerService, TheTesterCheckFollowsEachCannedAnswer) {
  // `service` is the value for --service and `cheat` is stored as CM. `dataCall` says whether a
  // data request is expected, and `leaves` whether the run must load MainMenu.
  struct Case {
    const char* service;
    int cheat;
    std::vector<std::string> logs;     // in order
    std::vector<std::string> notices;  // in order
    bool dataCall;
    bool leaves;
  };
  // Compared with the notice as a whole string, so its spelling has to stay the same as the
  // game's.
  const std::string flagged = "Your are flagged as a cheater now :) You will be banned unless you are verified...";
  // The last row uses a service that succeeds but leaves cheat mode off, and expects the same
  // outcome as being offline: both are needed before any data is sent.
  const std::vector<Case> cases = {
      {"succeed", 1, {"Registering Area 51 tester...", "Data Sent!"}, {"SENDING YOUR ACCOUNT INFORMATION...", flagged},
       true, false},
      {"fail", 1, {"Registering Area 51 tester...", "Data Not Sent!"}, {"SENDING YOUR ACCOUNT INFORMATION..."}, true,
       true},
      {"offline", 1, {"Not Connected"}, {}, false, true},
      {"succeed", 0, {"Not Connected"}, {}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.service) + " CM=" + std::to_string(c.cheat));
    TempDir dir;
    WriteSettings(dir, {{"CM", c.cheat}, {"GJusername", "canned"}});
    // The run lasts 5 seconds and the session call comes at 4, so the answers have to arrive
    // within the last second. A long delay would end the run before the later log lines and
    // notices.
    ASSERT_EQ(RunArea(dir, std::string("--service ") + c.service + " --service-delay 0.2"), 0) << Slurp(dir.File("out.txt"));
    const std::string log = Slurp(dir.File("log.txt")), trace = Slurp(dir.File("trace.jsonl"));
    std::size_t at = 0;
    for (const std::string& l : c.logs) {
      // Each search starts where the last text was found, which checks the order. After a miss
      // `at` is npos, so the texts that follow fail as well.
      at = log.find(l, at);
      EXPECT_NE(at, std::string::npos) << l << "\n" << log;
    }
    std::vector<std::string> notices;
    for (const json& n : Events(trace, "notice")) notices.push_back(n.value("text", ""));
    // The whole list is compared, so an extra notice fails the test, whereas extra log lines are
    // allowed.
    EXPECT_EQ(notices, c.notices);
    // Despite the name, this holds every service call. The first must be the session, and the data
    // calls are picked out of the same list below.
    const auto sessions = Events(trace, "service.call");
    ASSERT_FALSE(sessions.empty());
    EXPECT_EQ(sessions[0].value("operation", ""), "session");
    // 4 seconds at 60 frames a second is frame 240.
    EXPECT_EQ(sessions[0].value("frame", 0), 240) << "4 seconds of game time after the start";
    std::vector<json> data;
    for (const json& e : sessions)
      if (e.value("operation", "") == "data") data.push_back(e);
    // An assertion rather than an expectation, because data[0] is read next and must exist.
    ASSERT_EQ(data.size(), c.dataCall ? 1u : 0u);
    if (c.dataCall) {
      EXPECT_EQ(data[0].value("key", ""), "Area_51_Tester");
      // The value sent is the GJusername written to the settings above.
      EXPECT_EQ(data[0].value("value", ""), "canned");
      EXPECT_EQ(data[0].value("global", false), true);
    }
    bool toMenu = false;
    for (const json& e : Events(trace, "scene.load")) toMenu |= e.value("scene", "") == "MainMenu";
    EXPECT_EQ(toMenu, c.leaves);
  }
}

TEST(RunnerService, TheEmbeddedServiceRegistersASignedInTester) {
  TempDir dir;
  {
    // The block destroys this api before the game process opens the same data directory. The
    // sign-in has to outlast it there. Cost 4 is the lowest bcrypt accepts and keeps the hashing
    // quick.
    service::EmbeddedApi api(dir.Path(), {.bcryptCost = 4});
    bool ok = false;
    api.SignIn("tester_9", "token-1", [&](bool k, const std::string&) { ok = k; });
    // The callback sets `ok` by reference, and a single Poll() is expected to have delivered it.
    api.Poll();
    ASSERT_TRUE(ok);
  }
  WriteSettings(dir, {{"CM", 1}, {"GJusername", "tester_9"}});
  ASSERT_EQ(RunArea(dir, "--service local"), 0) << Slurp(dir.File("out.txt"));
  const std::string log = Slurp(dir.File("log.txt"));
  EXPECT_NE(log.find("Registering Area 51 tester..."), std::string::npos) << log;
  EXPECT_NE(log.find("Data Sent!"), std::string::npos) << log;
  EXPECT_EQ(log.find("Not Connected"), std::string::npos);
  const std::string trace = Slurp(dir.File("trace.jsonl"));
  // An optional holding true differs both from a null answer and from no answer at all.
  EXPECT_EQ(DataAnswer(trace), std::optional<json>(true));
  EXPECT_NE(trace.find("Your are flagged as a cheater now"), std::string::npos);
  service::SqliteStorage storage(service::EmbeddedDatabasePath(dir.Path()));
  // The key is read under 0, not under the tester's own account, matching the global data call.
  EXPECT_EQ(storage.GetData(0, "Area_51_Tester"), std::optional<std::string>("tester_9"));
}

TEST(RunnerService, NobodySignedInOnTheEmbeddedServiceIsNotConnected) {
  TempDir dir;
  // The settings name a player, but no account was created or signed in, so the name alone must
  // not be enough.
  WriteSettings(dir, {{"CM", 1}, {"GJusername", "ghost"}});
  ASSERT_EQ(RunArea(dir, "--service local"), 0) << Slurp(dir.File("out.txt"));
  const std::string log = Slurp(dir.File("log.txt"));
  EXPECT_NE(log.find("Not Connected"), std::string::npos) << log;
  EXPECT_EQ(log.find("Registering"), std::string::npos);
  EXPECT_EQ(DataAnswer(Slurp(dir.File("trace.jsonl"))), std::nullopt) << "no data request was made";
  service::SqliteStorage storage(service::EmbeddedDatabasePath(dir.Path()));
  EXPECT_FALSE(storage.GetData(0, "Area_51_Tester"));
}

// A damaged service.db is kept aside and the game starts on a fresh one, saying so, as it does
// with a damaged settings.json.
TEST(RunnerService, ADamagedEmbeddedDatabaseIsKeptAsideAndTheGameStartsFresh) {
  TempDir dir;
  // 15 characters and 600 filler bytes make 615. The text begins like an SQLite header, but the
  // sixteenth byte is not the zero a real one has there.
  const std::string damaged = "SQLite format 3" + std::string(600, '\x5a');
  std::ofstream(service::EmbeddedDatabasePath(dir.Path()), std::ios::binary) << damaged;
  WriteSettings(dir, {{"CM", 1}, {"GJusername", "ghost"}});
  ASSERT_EQ(RunArea(dir, "--service local"), 0) << Slurp(dir.File("out.txt"));
  // The message may be in the log or in the output, so both are searched.
  const std::string log = Slurp(dir.File("log.txt")) + Slurp(dir.File("out.txt"));
  const std::string aside = service::EmbeddedDatabasePath(dir.Path()) + ".damaged-1";
  EXPECT_NE(log.find("kept the damaged file as " + aside + " and started fresh"), std::string::npos) << log;
  EXPECT_EQ(Slurp(aside), damaged) << "the damaged file is kept as it was";
  EXPECT_NE(log.find("Not Connected"), std::string::npos) << "the fresh service has nobody signed in";
  service::SqliteStorage fresh(service::EmbeddedDatabasePath(dir.Path()));
  EXPECT_FALSE(fresh.FindAccount("ghost"));
}

// An honest round played by the game: the arena bot's five minutes, posted with the run the game
// kept of it to the embedded service, which replays that run and verifies the score; the local
// board of verified scores lists it.
TEST(RunnerService, TheEmbeddedServiceVerifiesTheRoundTheGamePosts) {
  TempDir dir;
  {
    service::EmbeddedApi api(dir.Path(), {.bcryptCost = 4});
    bool ok = false;
    // The account must be signed in beforehand, as the posted score is expected under its name.
    api.SignIn("bot_player", "token-1", [&](bool k, const std::string&) { ok = k; });
    api.Poll();
    ASSERT_TRUE(ok);
  }
  // The expected score of 4615 belongs to this input with seed 2, so the two must be changed
  // together.
  const std::string cmd = std::string(ZARNIK_GAME_BINARY) + " --headless --scene ScoreMode --seed 2 --input " +
                          service::BuiltInAssetsDir() + "/demo/arena_bot.input --service local --no-network --data-dir " +
                          dir.Path() + " --log " + dir.File("log.txt") + " > " + dir.File("out.txt") + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << Slurp(dir.File("out.txt"));
  service::SqliteStorage storage(service::EmbeddedDatabasePath(dir.Path()));
  // The last argument asks for verified scores only. A score that was stored but not verified
  // would leave this list empty.
  const std::vector<service::ScoreRecord> verified = storage.Top(0, 10, true);
  ASSERT_EQ(verified.size(), 1u) << Slurp(dir.File("log.txt"));
  EXPECT_EQ(verified[0].user, "bot_player");
  EXPECT_EQ(verified[0].value, 4615);
  EXPECT_TRUE(verified[0].hasRun);
  service::ScoreRecord score;
  long long owner = 0;
  const std::optional<service::RunRecord> run = storage.FindRun(verified[0].id, score, owner);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->seed, 2u);
  EXPECT_EQ(run->scene, "ScoreMode");
}

TEST(RunnerService, AServerRegistersTheTesterTheGameSignedIn) {
  TempDir dir;
  // The same cert.pem is later given to the client and to the game, which both need it to trust
  // this server.
  auto server = std::make_unique<ServerProcess>(dir.File("server.db"), dir.File("cert.pem"));
  ASSERT_TRUE(server->Running()) << server->startError;
  {
    // The session file lies in the data directory the game is then started with, which is how the
    // game comes to be signed in.
    native::ServiceClient client({server->Url(), dir.File("cert.pem"), dir.File("service-session")});
    bool done = false;
    client.SignIn("remote_tester", "token-22", [&](bool ok, const std::string& m) {
      done = true;
      EXPECT_TRUE(ok) << m;
    });
    // The answer comes over the network, so polling repeats until the callback has run, unlike the
    // single Poll() for the embedded service.
    ASSERT_TRUE(PollUntil([&] { client.Poll(); }, [&] { return done; }));
  }
  WriteSettings(dir, {{"CM", 1}, {"GJusername", "remote_tester"}});
  ASSERT_EQ(RunArea(dir, "--service-url " + server->Url() + " --service-ca " + dir.File("cert.pem")), 0)
      << Slurp(dir.File("out.txt"));
  const std::string log = Slurp(dir.File("log.txt"));
  EXPECT_NE(log.find("Data Sent!"), std::string::npos) << log << Slurp(dir.File("out.txt"))
                                                      << Slurp(dir.File("trace.jsonl")).substr(0, 3000);
  // The server is stopped before the test opens its database directly.
  server->Kill(SIGTERM);
  service::SqliteStorage storage(dir.File("server.db"));
  EXPECT_EQ(storage.GetData(0, "Area_51_Tester"), std::optional<std::string>("remote_tester"));
  // A plain-text address is refused before the run starts.
  EXPECT_NE(RunArea(dir, "--service-url http://127.0.0.1:1"), 0);
  // The refused run has replaced out.txt, so this message can't come from the earlier, successful
  // one.
  EXPECT_NE(Slurp(dir.File("out.txt")).find("must begin with https://"), std::string::npos);
}

}  // namespace
}  // namespace zk::test
