// From the game to the board: a round of the arena played in the game (the bot's five minutes), with the embedded service
// verifying as the server does, is posted with its run and verified; the same run claiming one
// point more is not; the verified entry's run is handed to another player to watch.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/core/game_config.h"
#include "engine/core/world.h"
#include "engine/headless/input_script.h"
#include "service/device/embedded_api.h"
#include "service/device/service_device.h"
#include "service/verify/game_verifier.h"

namespace zk::service {
namespace {

struct Folder {
  std::string path;
  Folder() {
    char tmpl[] = "/tmp/zarnik-verified-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~Folder() { std::filesystem::remove_all(path); }
};

TEST(GameRunVerified, AnHonestRoundIsVerifiedAndTheSameRunClaimingAPointMoreIsNot) {
  Folder folder;
  std::string error;
  std::shared_ptr<RunVerifier> verifier = MakeGameRunVerifier({.assetsDir = BuiltInAssetsDir(), .workers = 1}, error);
  ASSERT_TRUE(verifier) << error;
  auto api = std::make_shared<EmbeddedApi>(folder.path, ServiceOptions{.bcryptCost = 4, .verifier = verifier});
  SignedIn player, watcher;
  ASSERT_TRUE(api->Core().SignIn("player", "token-1", player));
  ASSERT_TRUE(api->Core().SignIn("watcher", "token-2", watcher));
  api->Core().GetStorage().SetDeviceAccount(player.account);

  engine::GameConfig game;
  ASSERT_TRUE(engine::LoadGameConfig(BuiltInAssetsDir(), game, error)) << error;
  auto script = std::make_shared<engine::InputScript>();
  ASSERT_TRUE(script->Load(BuiltInAssetsDir() + "/demo/arena_bot.input", 1.0 / 60.0, error)) << error;
  engine::WorldConfig config;
  config.assetsDir = BuiltInAssetsDir();
  config.roundScenes = game.roundScenes;
  config.version = game.version;
  config.seed = 2;  // the bot played its round on this seed
  engine::Devices devices;
  devices.gameService = std::make_shared<ServiceDevice>(api, [](const std::string&) {});
  devices.input = script;
  {
    engine::World world(config, devices);
    ASSERT_TRUE(world.LoadScene("ScoreMode", &error)) << error;
    for (long long f = 0; f < script->LastFrame() + 60; ++f) world.Step(1.0 / 60.0);
    EXPECT_NE(std::find(world.LogLines().begin(), world.LogLines().end(), "Score Add Successful."),
              world.LogLines().end());
  }

  Leaderboard board;
  ASSERT_TRUE(api->Core().Board(0, 10, 0, board));
  ASSERT_EQ(board.top.size(), 1u) << "the honest round is on the board of verified scores";
  const ScoreRecord honest = board.top[0];
  EXPECT_TRUE(honest.verified);
  EXPECT_TRUE(honest.hasRun);
  EXPECT_GT(honest.value, 0);

  // Another player may fetch the verified run, and it is the round as played.
  RunRecord run;
  ScoreRecord found;
  ASSERT_TRUE(api->Core().FindRun(honest.id, watcher.account, run, found));
  EXPECT_EQ(run.scene, "ScoreMode");
  EXPECT_EQ(run.seed, 2u);
  EXPECT_EQ(run.version, game.version);

  // The same run, claiming one point more.
  ScoreRecord best;
  PostedScore posted;
  ASSERT_TRUE(api->Core().AddScore(player.account,
                                   {0, honest.value + 1, std::to_string(honest.value + 1), "Cheating? No.", run}, best,
                                   &posted));
  EXPECT_EQ(posted.verdict, RunVerdict::kScoreDiffers) << posted.reason;
  Leaderboard all;
  ASSERT_TRUE(api->Core().Board(0, 10, 0, all, true));
  ASSERT_FALSE(all.top.empty());
  EXPECT_EQ(all.top[0].value, honest.value + 1);
  EXPECT_FALSE(all.top[0].verified);
  ASSERT_TRUE(api->Core().Board(0, 10, 0, board));
  ASSERT_EQ(board.top.size(), 1u);
  EXPECT_EQ(board.top[0].value, honest.value) << "the default board keeps the verified score";
}

}  // namespace
}  // namespace zk::service
