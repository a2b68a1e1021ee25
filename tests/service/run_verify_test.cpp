// The service replays the run that comes with a score: the verdicts (an honest round verified,
// the same round claiming a point more not, and every way a run is refused), the boards of
// verified scores and of all, a full queue, a spent budget, and a replay beside the game's own
// World in one process.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/scene_dump.h"
#include "engine/core/world.h"
#include "service/core/service.h"
#include "service/core/sqlite_storage.h"
#include "service/verify/game_verifier.h"
#include "tests/service/service_helpers.h"
#include "tests/service/stores.h"

namespace zk::service {
namespace {

using test::Store;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The arena bot's five-minute round (assets/demo/arena_bot.input, seed 2): the score it really
// reaches when the headless runner plays it.
constexpr int kBotScore = 4615;

// The version of the game in assets/game.json.
std::string GameVersion() {
  std::ifstream in(BuiltInAssetsDir() + "/game.json");
  const nlohmann::json game = nlohmann::json::parse(in, nullptr, false);
  return game.is_object() ? game.value("version", "") : "";
}

ScoreEntry HonestRound() {
  ScoreEntry e{0, kBotScore, std::to_string(kBotScore), "Cheating? No."};
  e.run = RunRecord{ReadFile(BuiltInAssetsDir() + "/demo/arena_bot.input"), 2, "ScoreMode", GameVersion()};
  return e;
}

// Waits, without timing anything, until `ready` holds (or gives up after a long while).
bool WaitUntil(const std::function<bool()>& ready) {
  for (int i = 0; i < 20000 && !ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return ready();
}

const ScoreRecord* Entry(const Leaderboard& board, const std::string& user) {
  for (const ScoreRecord& r : board.top)
    if (r.user == user) return &r;
  return nullptr;
}

class Verdicts : public ::testing::TestWithParam<Store> {
 protected:
  test::TempDir dir;
  test::StoreUnderTest records{GetParam(), dir, "v.db"};
  std::unique_ptr<Storage> store = records.Open();
  std::shared_ptr<GameRunVerifier> verifier =
      std::make_shared<GameRunVerifier>(VerifierOptions{.workers = 2, .knownVersions = {"0.0.9"}});
  Service service{*store, {.bcryptCost = 4, .verifier = verifier}};

  void SetUp() override { test::NeedStore(records); }
  long long Account(const std::string& user) {
    SignedIn in;
    EXPECT_TRUE(service.SignIn(user, "token-1", in)) << user;
    return in.account;
  }
};

TEST_P(Verdicts, EachRunIsReplayedAndOnlyVerifiedScoresJoinTheBoard) {
  const ScoreEntry honest = HonestRound();
  ASSERT_FALSE(honest.run->version.empty());
  struct Case {
    const char* user;
    std::function<void(ScoreEntry&)> change;
    RunVerdict verdict;
    bool runKept;
  };
  const Case cases[] = {
      {"honest", [](ScoreEntry&) {}, RunVerdict::kVerified, true},
      {"one_more",
       [](ScoreEntry& e) {
         e.value += 1;
         e.display = std::to_string(e.value);
       },
       RunVerdict::kScoreDiffers, true},
      {"other_text", [](ScoreEntry& e) { e.display = "99999 points"; }, RunVerdict::kScoreDiffers, true},
      {"older_game", [](ScoreEntry& e) { e.run->version = "0.0.9"; }, RunVerdict::kVerified, true},
      {"no_run", [](ScoreEntry& e) { e.run.reset(); }, RunVerdict::kNoRun, false},
      {"new_game", [](ScoreEntry& e) { e.run->version = "9.9.9"; }, RunVerdict::kUnknownVersion, true},
      {"no_scene", [](ScoreEntry& e) { e.run->scene = "Arena"; }, RunVerdict::kUnknownScene, true},
      {"path_scene", [](ScoreEntry& e) { e.run->scene = "../scenes/ScoreMode"; }, RunVerdict::kUnknownScene, true},
      {"room_script", [](ScoreEntry& e) { e.run->input = "# scene: Room1\n" + e.run->input; },
       RunVerdict::kSceneDiffers, true},
      {"not_a_script", [](ScoreEntry& e) { e.run->input = "0 fly away\n"; }, RunVerdict::kMalformedRun, true},
      {"empty_script", [](ScoreEntry& e) { e.run->input.clear(); }, RunVerdict::kMalformedRun, false},
      {"operation", [](ScoreEntry& e) { e.run->input += "100 call ScoreMode AddKey 100000\n"; },
       RunVerdict::kMalformedRun, true},
      {"control_byte", [](ScoreEntry& e) { e.run->input += "100 tap \x01\n"; }, RunVerdict::kMalformedRun, false},
      {"not_utf8", [](ScoreEntry& e) { e.run->input += "100 tap \xff\n"; }, RunVerdict::kMalformedRun, false},
      {"too_long", [](ScoreEntry& e) { e.run->input += "54001 tap Shoot\n"; }, RunVerdict::kRunTooLong, true},
      {"too_big", [](ScoreEntry& e) { e.run->input.resize(Service::kMaxRunInput + 1, '#'); }, RunVerdict::kRunTooLong,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    ScoreEntry e = honest;
    c.change(e);
    ScoreRecord best;
    PostedScore posted;
    ASSERT_TRUE(service.AddScore(Account(c.user), e, best, &posted));
    EXPECT_EQ(VerdictCode(posted.verdict), VerdictCode(c.verdict)) << posted.reason;
    EXPECT_EQ(posted.reason.rfind(std::string(VerdictReason(c.verdict)), 0), 0u) << posted.reason;
    EXPECT_EQ(best.id, posted.id) << "the posted score is the account's best, verified or not";
    EXPECT_EQ(best.verified, c.verdict == RunVerdict::kVerified);
    EXPECT_EQ(best.hasRun, c.runKept);
  }
  // The default board: the verified scores only; the whole board: every one, marked.
  Leaderboard verified, all;
  ASSERT_TRUE(service.Board(0, 100, 0, verified));
  ASSERT_TRUE(service.Board(0, 100, 0, all, true));
  EXPECT_EQ(all.top.size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    const bool shown = c.verdict == RunVerdict::kVerified;
    EXPECT_EQ(Entry(verified, c.user) != nullptr, shown);
    ASSERT_NE(Entry(all, c.user), nullptr);
    EXPECT_EQ(Entry(all, c.user)->verified, shown);
  }
  // The ranks of the verified board count verified scores only.
  ASSERT_EQ(verified.top.size(), 2u);
  EXPECT_EQ(verified.top[0].user, "honest") << "a tie goes to the earlier score";
  EXPECT_EQ(verified.top[1].rank, 2);
  Leaderboard own;
  ASSERT_TRUE(service.Board(0, 10, Account("one_more"), own));
  EXPECT_FALSE(own.hasOwn) << "an unverified best has no place on the verified board";
}

// A verified score's run is anyone's; an unverified one its owner's only; none is nobody's.
TEST_P(Verdicts, ARunIsHandedOutByItsScoresIdToThoseItBelongsTo) {
  const long long owner = Account("owner"), other = Account("other");
  ScoreEntry honest = HonestRound();
  ScoreEntry claimed = honest;
  claimed.value += 1;
  claimed.display = std::to_string(claimed.value);
  ScoreRecord best;
  PostedScore good, bad, bare;
  ASSERT_TRUE(service.AddScore(owner, honest, best, &good));
  ASSERT_TRUE(service.AddScore(owner, claimed, best, &bad));
  ASSERT_TRUE(service.AddScore(other, {0, 1, "1", ""}, best, &bare));
  ASSERT_EQ(good.verdict, RunVerdict::kVerified) << good.reason;
  ASSERT_EQ(bad.verdict, RunVerdict::kScoreDiffers) << bad.reason;
  struct Case {
    const char* what;
    long long id, caller;
    bool found;
  };
  const Case cases[] = {
      {"a verified run to a visitor", good.id, 0, true},
      {"a verified run to another player", good.id, other, true},
      {"an unverified run to its owner", bad.id, owner, true},
      {"an unverified run to another player", bad.id, other, false},
      {"an unverified run to a visitor", bad.id, 0, false},
      {"a score without a run", bare.id, other, false},
      {"no such score", bad.id + 1000, owner, false},
      {"no score at all", 0, owner, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunRecord run;
    ScoreRecord score;
    const Status s = service.FindRun(c.id, c.caller, run, score);
    EXPECT_EQ(static_cast<bool>(s), c.found) << s.message;
    if (!s) {
      EXPECT_EQ(s.kind, ErrorKind::kNotFound);
      continue;
    }
    EXPECT_EQ(score.id, c.id);
    EXPECT_EQ(score.user, "owner");
    EXPECT_EQ(run.input, honest.run->input) << "the run comes back byte for byte";
    EXPECT_EQ(run.seed, honest.run->seed);
    EXPECT_EQ(run.scene, "ScoreMode");
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, Verdicts, ::testing::Values(Store::kSqlite, Store::kPostgres),
                         [](const auto& info) { return test::StoreName(info.param); });

// A replay that uses up its CPU time is stopped between two frames and says so.
TEST(RunVerifier, ABudgetSpentStopsTheReplay) {
  GameRunVerifier verifier({.workers = 1, .cpuSecondsPerRun = 0.02});
  const RunCheck check = verifier.Verify(HonestRound());
  EXPECT_EQ(check.verdict, RunVerdict::kBudgetSpent) << check.detail;
  EXPECT_NE(check.detail.find("stopped at frame"), std::string::npos) << check.detail;
}

// Past its limit the queue answers at once, and the runs it holds are all answered.
TEST(RunVerifier, AFullQueueAnswersAtOnceAndLosesNoRunItHolds) {
  GameRunVerifier verifier({.workers = 1, .queueLimit = 1});
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  // A replay held until the test lets it go, then reaching the claimed score.
  verifier.SetReplay([open](const RunRecord& run, engine::InputScript&, const ReplayLimits&) {
    open.wait();
    ReplayResult r;
    r.check = {RunVerdict::kVerified, {}};
    r.posted = PostedDuringReplay{0, kBotScore, std::to_string(kBotScore), "Cheating? No.", run.scene};
    return r;
  });
  const ScoreEntry round = HonestRound();
  auto first = std::async(std::launch::async, [&] { return verifier.Verify(round); });
  ASSERT_TRUE(WaitUntil([&] { return verifier.Replaying() == 1; }));
  auto second = std::async(std::launch::async, [&] { return verifier.Verify(round); });
  ASSERT_TRUE(WaitUntil([&] { return verifier.Waiting() == 1; }));
  EXPECT_EQ(verifier.Verify(round).verdict, RunVerdict::kQueueFull);
  gate.set_value();
  EXPECT_EQ(first.get().verdict, RunVerdict::kVerified);
  EXPECT_EQ(second.get().verdict, RunVerdict::kVerified);
  EXPECT_EQ(verifier.Waiting(), 0);
}

// The embedded service replays runs on its workers while the game steps its own World on the
// main thread: the game's World plays exactly as it does alone.
TEST(RunVerifier, AReplayBesideTheGamesOwnWorldLeavesItAlone) {
  auto play = [](GameRunVerifier* verifier, RunCheck* check) {
    engine::WorldConfig config;
    config.assetsDir = BuiltInAssetsDir();
    config.seed = 7;
    engine::World world(config, {});
    EXPECT_TRUE(world.LoadScene("ScoreMode"));
    std::future<RunCheck> replay;
    if (verifier) {
      replay = std::async(std::launch::async, [&] { return verifier->Verify(HonestRound()); });
      EXPECT_TRUE(WaitUntil([&] { return verifier->Replaying() == 1; }));
    }
    // Long enough to overlap most of the replay's five minutes of play.
    for (int i = 0; i < 6000; ++i) {
      world.Step(1.0 / 60);
      EXPECT_EQ(engine::World::Current(), &world);
    }
    if (verifier) *check = replay.get();
    return engine::DumpWorld(world, engine::DumpNumbers::Exact);
  };
  const std::string alone = play(nullptr, nullptr);
  GameRunVerifier verifier({.workers = 1});
  RunCheck check;
  EXPECT_EQ(play(&verifier, &check), alone);
  EXPECT_EQ(check.verdict, RunVerdict::kVerified) << check.detail;
}

// A store made before scores were verified keeps its scores, unverified and without runs, on
// the whole board, and takes verified ones beside them.
TEST_P(Verdicts, ScoresFromBeforeVerificationStayOnTheWholeBoardOnly) {
  const long long veteran = store->CreateAccount("veteran", "x");
  ASSERT_NE(veteran, 0);
  // The store as the previous schema left it, with one score.
  const std::string id = std::to_string(veteran);
  for (const std::string& sql : {std::string("DROP TABLE runs"), std::string("DROP TABLE best_verified"),
                                 std::string("ALTER TABLE scores DROP COLUMN verified"),
                                 std::string("DELETE FROM schema_version WHERE version > 2"),
                                 "INSERT INTO scores (table_id, account_id, value, display, extra, at) VALUES (0, " + id +
                                     ", 77, '77', '', 1)",
                                 "INSERT INTO best SELECT 0, " + id + ", 77, '77', '', 1, MAX(id) FROM scores"})
    records.Query(sql);
  const long long old = std::stoll(records.Query("SELECT MAX(id) FROM scores"));
  ASSERT_EQ(records.Query("SELECT COALESCE(MAX(version), 0) FROM schema_version"), "2");
  const std::unique_ptr<Storage> reopened = records.Open();
  EXPECT_EQ(reopened->SchemaVersion(), kSchemaVersion);
  const std::vector<ScoreRecord> all = reopened->Top(0, 10, false);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].value, 77);
  EXPECT_EQ(all[0].id, old);
  EXPECT_FALSE(all[0].verified);
  EXPECT_FALSE(all[0].hasRun);
  EXPECT_TRUE(reopened->Top(0, 10, true).empty());
  const long long next = reopened->AddScore(veteran, {0, 80, "80", ""}, 2, true);
  EXPECT_GT(next, old) << "new scores follow the old ones";
  ASSERT_EQ(reopened->Top(0, 10, true).size(), 1u);
  EXPECT_EQ(reopened->Top(0, 10, true)[0].value, 80);
}

}  // namespace
}  // namespace zk::service
