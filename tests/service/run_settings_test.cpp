// A round begins with what the player's data folder holds (the best so far, cheat mode, whether
// the show was entered before), and its run carries those values: the service's replay begins
// from them and reaches the score the round posted; the same run without them does not.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/game_config.h"
#include "engine/core/game_service_factory.h"
#include "engine/core/world.h"
#include "engine/headless/input_script.h"
#include "service/verify/game_verifier.h"
#include "tests/service/stores.h"

namespace zk::service {
namespace {

// The game service of the round being played: offline, keeping the score the round posts.
class KeepsTheScore : public engine::CannedGameService {
 public:
  KeepsTheScore() : CannedGameService(Mode::Offline) {}
  void AddScore(const ScoreEntry& score, DoneCallback done) override {
    posted = score;
    CannedGameService::AddScore(score, std::move(done));
  }
  std::optional<ScoreEntry> posted;
};

struct Played {
  std::string name;
  std::string scene;
  std::string input;  // under assets/demo
  std::vector<std::pair<std::string, int>> stored;  // what the data folder holds when it starts
};

// Plays the round as the game does, in a world whose data folder holds `stored`; the score it
// posted, with its run.
std::optional<ScoreEntry> Play(const Played& p, std::string& error) {
  engine::GameConfig game;
  if (!engine::LoadGameConfig(BuiltInAssetsDir(), game, error)) return std::nullopt;
  auto script = std::make_shared<engine::InputScript>();
  if (!script->Load(BuiltInAssetsDir() + "/demo/" + p.input, 1.0 / 60.0, error)) return std::nullopt;
  engine::WorldConfig config;
  config.assetsDir = BuiltInAssetsDir();
  config.roundScenes = game.roundScenes;
  config.roundSettings = game.roundSettings;
  config.version = game.version;
  auto service = std::make_shared<KeepsTheScore>();
  engine::Devices devices;
  devices.gameService = service;
  devices.input = script;
  engine::World world(config, devices);
  for (const auto& [key, value] : p.stored) world.Store().SetInt(key, value);
  if (!world.LoadScene(p.scene, &error)) return std::nullopt;
  for (long long f = 0; f < script->LastFrame() + 60 && !service->posted; ++f) world.Step(1.0 / 60.0);
  if (!service->posted) error = "the round posted no score";
  return service->posted;
}

TEST(RunSettings, ARoundReplaysFromTheStoredValuesItBeganWith) {
  const Played rounds[] = {
      {"the arena in cheat mode", "ScoreMode", "arena_bot.input", {{"CM", 1}, {"HighScore", 12}}},
      {"the show entered again after a death", "HTML 5", "HTML 5.input", {{"HTMLFirstTime", 1}}},
      {"the show in cheat mode without subtitles", "HTML 5", "HTML 5.input",
       {{"CM", 1}, {"SubOFF", 1}, {"MusicOFF", 1}, {"HighScore", -3}}},
  };
  std::string error;
  std::shared_ptr<RunVerifier> verifier = MakeGameRunVerifier({.assetsDir = BuiltInAssetsDir(), .workers = 2}, error);
  ASSERT_TRUE(verifier) << error;
  for (const Played& p : rounds) {
    SCOPED_TRACE(p.name);
    const std::optional<ScoreEntry> honest = Play(p, error);
    ASSERT_TRUE(honest && honest->run) << error;
    const RunCheck asPlayed = verifier->Verify(*honest);
    EXPECT_EQ(asPlayed.verdict, RunVerdict::kVerified) << ReasonOf(asPlayed);

    ScoreEntry stripped = *honest;
    stripped.run->settings.clear();
    const RunCheck fromDefaults = verifier->Verify(stripped);
    EXPECT_EQ(fromDefaults.verdict, RunVerdict::kScoreDiffers) << ReasonOf(fromDefaults);
  }
}

// Each store keeps a run's settings with it and hands them back with the run, whatever the input
// and the settings hold; a run posted without settings comes back without them.
class StoredSettings : public ::testing::TestWithParam<test::Store> {};

TEST_P(StoredSettings, ARunComesBackWithTheSettingsItWasPostedWith) {
  test::TempDir dir;
  test::StoreUnderTest store(GetParam(), dir);
  test::NeedStore(store);
  std::unique_ptr<Storage> storage = store.Open();
  const long long account = storage->CreateAccount("keeper", "x");
  struct Case {
    const char* what;
    std::string input, settings;
  };
  const Case cases[] = {
      {"settings of a round", "# scene: ScoreMode\n10 mouse 0 0\n", R"({"CM":1,"HighScore":-3})"},
      {"no settings", "# scene: ScoreMode\n10 mouse 0 0\n", ""},
      {"no settings, an input that begins like the settings' line", "# settings 4: {}\n10 mouse 0 0\n", ""},
      {"settings over several lines", "10 mouse 0 0\n", "{\n\"CM\": 1\n}"},
      {"settings and an input that begins like their line", "# settings 2: {}\n1 mouse 0 0\n", R"({"SubOFF":1})"},
      {"settings and no input", "", R"({"CM":1})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScoreEntry entry{0, 7, "7", ""};
    entry.run = RunRecord{c.input, 3, "ScoreMode", "0.1.0", c.settings};
    const long long id = storage->AddScore(account, entry, 1000, false);
    ASSERT_NE(id, 0);
    ScoreRecord score;
    long long owner = 0;
    const std::optional<RunRecord> run = storage->FindRun(id, score, owner);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->input, c.input);
    EXPECT_EQ(run->settings, c.settings);
    EXPECT_EQ(run->seed, 3u);
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, StoredSettings, ::testing::Values(test::Store::kSqlite, test::Store::kPostgres),
                         [](const auto& info) { return test::StoreName(info.param); });

}  // namespace
}  // namespace zk::service
