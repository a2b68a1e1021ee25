// The hall as the game ships it: loaded from the asset folder, its trap where the Scripts expect
// it, and its walkthrough played to "BossFight" along both of the trophy's paths.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "levels/hall.h"
#include "tests/levels/walk_in_process.h"

namespace zk {
namespace {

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

// The same walk by the game's own runner, once with a service that takes the trophy and once
// offline, where it is kept on the device.
TEST(HallScene, HeadlessRunnerPlaysBothTrophyPathsToTheBossFight) {
  struct Path {
    const char* service;
    const char* log;
    const char* notice;
    int unlocks;
  };
  const Path paths[] = {
      {"succeed", "Connected", "Your achievement has been uploaded successfully!", 1},
      {"offline", "Not Connected", "You have unlocked a trophy! It's saved until you sync...", 0},
  };
  for (const Path& p : paths) {
    SCOPED_TRACE(p.service);
    const test::WalkRun r = test::Walk("Hall", std::string("--service ") + p.service);
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.log.find("Input script line"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("Error"), std::string::npos) << r.log;
    EXPECT_EQ(test::LogLines(r, p.log), 1) << r.log;
    ASSERT_FALSE(test::ScenesAsked(r).empty()) << r.log;
    EXPECT_EQ(test::ScenesAsked(r).front(), "BossFight");
    EXPECT_EQ(test::StoredInt(r, "Progress"), 7);
    EXPECT_EQ(test::StoredInt(r, "StrongButStupid"), 1);
    EXPECT_EQ(test::TrophyCalls(r, kStrongButStupidId), p.unlocks);
    EXPECT_EQ(test::Notices(r), std::vector<std::string>{p.notice});
    // The text is revealed once, 110 seconds after the trap was sprung.
    double sprung = -1, shown = -1;
    for (const auto& e : test::InScene(r)) {
      if (e.value("event", "") == "sound.play" && e.value("clip", "") == "sounds/hall/gate.ogg" && sprung < 0)
        sprung = e.value("time", -1.0);
      if (e.value("event", "") == "animator.trigger" && e.value("trigger", "") == "Show") shown = e.value("time", -1.0);
    }
    ASSERT_GE(sprung, 15.0) << "the trap springs only once the hall is armed";
    EXPECT_NEAR(shown - sprung, 110.0, 0.05);
  }
}

// A brisk player who walks straight from the entry to the far end and up the red passage at
// full speed must still be caught: the hall is long enough that it arms before the exit is reached.
TEST(HallScene, BriskWalkerStraightToTheExitIsLockedInFirst) {
  constexpr double kWalkSpeed = 5;  // units a second, the hall's FirstPersonController
  constexpr double kExitLaneX = -63;
  const std::string input = ::testing::TempDir() + "hall_brisk_walk.input";
  {
    test::Walkthrough probe("Hall", kDemo);
    ASSERT_TRUE(probe.Loaded()) << probe.Error();
    Hall* hall = probe.World().FindWithTag("MANAGER")->GetComponent<Hall>();
    ASSERT_NE(hall, nullptr);
    // The shortest way: straight at the mouth of the red passage, then straight up it.
    const double startX = hall->Player->Position().x;
    const double startZ = hall->Player->Position().z;
    constexpr double kMouthZ = 3;
    constexpr double kDegreesPerUnit = 2;  // mouse sensitivity
    const double heading = std::atan2(kExitLaneX - startX, kMouthZ - startZ) * 180 / 3.14159265358979;
    const long long run = static_cast<long long>(std::hypot(kExitLaneX - startX, kMouthZ - startZ) / kWalkSpeed * 60);
    std::ofstream f(input);
    f << "2 mouse " << (heading + 90) / kDegreesPerUnit << " 0\n"
      << "3 axis Vertical 1\n" << 3 + run << " axis Vertical 0\n"
      << 4 + run << " mouse " << -heading / kDegreesPerUnit << " 0\n"
      << 5 + run << " axis Vertical 1\n" << 5 + run + 4 * 60 << " axis Vertical 0\n";
  }
  test::Walkthrough w("Hall", input);
  ASSERT_TRUE(w.Loaded()) << w.Error();
  bool caught = false;
  bool left = false;
  for (int f = 0; f < 40 * 60 && !left; ++f) {
    w.World().Step(1.0 / 60.0);
    if (w.World().SceneName() != "Hall") {
      left = true;
      break;
    }
    Hall* hall = w.World().FindWithTag("MANAGER")->GetComponent<Hall>();
    caught = caught || (hall->Jailed && hall->HallAnimator->Enabled());
    if (caught) break;
  }
  EXPECT_TRUE(caught) << "the gates must drop before a brisk walker reaches the exit";
  EXPECT_FALSE(left) << "the walker left the hall before the trap sprang";
}

}  // namespace
}  // namespace zk
