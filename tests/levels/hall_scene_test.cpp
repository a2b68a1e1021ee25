// The hall as the game ships it: loaded from the asset folder, its trap where the Scripts expect
// it, and its walkthrough played to "BossFight" along both of the trophy's paths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "levels/hall.h"
#include "tests/levels/walkthrough.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
const std::string kDemo = std::string(ZARNIK_ASSETS_DIR) + "/demo/Hall.input";
constexpr int kStrongButStupidId = 109964;

TEST(HallScene, LoadsWithTheTrapSwitchedOffAndTheLinesWhereTheHallIsBuilt) {
  test::Walkthrough w("Hall", kDemo);
  ASSERT_TRUE(w.Loaded()) << w.Error();
  w.World().StepFrames(60, 1.0 / 60.0);
  EXPECT_EQ(w.Faults(), "");
  Hall* hall = w.World().FindWithTag("MANAGER")->GetComponent<Hall>();
  ASSERT_NE(hall, nullptr);
  ASSERT_TRUE(hall->HallAnimator);
  EXPECT_FALSE(hall->HallAnimator->Enabled()) << "the trap is off until it is sprung";
  EXPECT_EQ(hall->warning.path, "textures/ui/warning.png");
  // The player starts before the trap line and the exit.
  EXPECT_GT(hall->Player->Position().x, -21);
  EXPECT_LT(hall->Player2->Position().z, 5);
}

struct TrophyPath {
  const char* what;
  engine::FakeGameService::Session session;
  bool succeed;
  const char* log;     // what the session check or the upload writes
  const char* notice;
  int unlocks;
};

TEST(HallScene, WalkthroughIsLockedInEarnsTheTrophyAndGoesOnToTheBossFight) {
  using S = engine::FakeGameService::Session;
  const TrophyPath paths[] = {
      {"service answers and takes the trophy", S::Yes, true, "Success!", "Your achievement has been uploaded successfully!", 1},
      {"service offline", S::NoValue, true, "Not Connected", "You have unlocked a trophy! It's saved until you sync...", 0},
  };
  for (const TrophyPath& p : paths) {
    SCOPED_TRACE(p.what);
    test::Walkthrough w("Hall", kDemo, [&](engine::FakeGameService& s) {
      s.session = p.session;
      s.succeed = p.succeed;
    });
    ASSERT_TRUE(w.Loaded()) << w.Error();
    EXPECT_EQ(w.Play(), "BossFight");
    EXPECT_EQ(SettingsStore::GetInt("Progress"), 7);
    EXPECT_EQ(SettingsStore::GetInt("StrongButStupid"), 1);
    EXPECT_EQ(w.LogCount(p.log), 1);
    EXPECT_EQ(w.Notices(p.notice), 1);
    EXPECT_EQ(w.Requests("trophy", kStrongButStupidId), p.unlocks);
    EXPECT_EQ(w.GameService().notices.size(), 1u);
    EXPECT_EQ(w.Faults(), "");
  }
}

TEST(HallScene, HeadlessRunnerPlaysTheWalkthroughToTheBossFight) {
  char tmpl[] = "/tmp/zarnik-hall-XXXXXX";
  const fs::path dir = ::mkdtemp(tmpl);
  const std::string cmd = std::string("\"") + ZARNIK_BINARY + "\" --headless --scene Hall --data-dir \"" +
                          (dir / "data").string() + "\" --log \"" + (dir / "log.txt").string() + "\" --dump \"" +
                          (dir / "dump.json").string() + "\" --input \"" + kDemo + "\" > /dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::stringstream log, settings, dump;
  log << std::ifstream(dir / "log.txt").rdbuf();
  settings << std::ifstream(dir / "data" / "settings.json").rdbuf();
  dump << std::ifstream(dir / "dump.json").rdbuf();
  fs::remove_all(dir);
  EXPECT_EQ(log.str().find("Input script line"), std::string::npos) << log.str();
  EXPECT_EQ(log.str().find("Error"), std::string::npos) << log.str();
  // The runner's service is offline: the trophy is kept on the device.
  EXPECT_NE(log.str().find("Not Connected"), std::string::npos) << log.str();
  EXPECT_NE(log.str().find("Notice: You have unlocked a trophy! It's saved until you sync..."), std::string::npos)
      << log.str();
  const bool movedOn = nlohmann::json::parse(dump.str()).value("scene", "") == "BossFight" ||
                       log.str().find("Scene \"BossFight\" was not loaded") != std::string::npos;
  EXPECT_TRUE(movedOn) << log.str();
  const nlohmann::json stored = nlohmann::json::parse(settings.str());
  EXPECT_EQ(stored.value("Progress", 0), 7) << settings.str();
  EXPECT_EQ(stored.value("StrongButStupid", 0), 1) << settings.str();
}

}  // namespace
}  // namespace zk
