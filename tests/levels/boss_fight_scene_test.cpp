// The boss fight as the game ships it: the scene loads clean with its parts wired to one player,
// and its walkthrough plays from the intro to the credits.
#include <gtest/gtest.h>

#include <string>

#include "enemies/lybra.h"
#include "levels/boss_fight.h"
#include "player/pause_menu.h"
#include "tests/support/fixture.h"
#include "tests/support/walkthrough.h"

namespace zk {
namespace {

TEST(BossFightScene, LoadsCleanAndTheBossIsWiredToThePlayerThatFights) {
  test::Fixture fx;
  std::string error;
  ASSERT_TRUE(fx.World().LoadScene("BossFight", &error)) << error;
  fx.StepSeconds(2);
  for (const std::string& line : fx.World().LogLines()) EXPECT_EQ(line.find("no such"), std::string::npos) << line;
  auto* boss = FindObjectOfType<Lybra>();
  auto* level = FindObjectOfType<BossFight>();
  ASSERT_NE(boss, nullptr);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->LybraCode.Get(), boss);
  // Every part the boss drives belongs to the player whose CameraAttack takes its hits.
  SceneObject* body = boss->Player.Get();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->Name(), "FPSController");
  EXPECT_EQ(&boss->PlayerRigid->Object(), body);
  EXPECT_EQ(&boss->PlayerCharacterCollider->Object(), body);
  EXPECT_EQ(boss->PlayerRigidCollider->Object().Parent(), body);
  EXPECT_FALSE(boss->PlayerRigidCollider->Enabled());
  EXPECT_TRUE(boss->PlayerRigid->IsKinematic());
  EXPECT_EQ(&boss->PlayerController->Object(), body);
  EXPECT_EQ(boss->PlayerCode->TypeName(), std::string("CameraAttack"));
  EXPECT_EQ(level->PlayerCode.Get(), boss->PlayerCode.Get());
  EXPECT_EQ(boss->HP, 500) << "the bar is scaled for 500";
  EXPECT_EQ(boss->FckOff.size(), 4u);
  // The intro: the player and the display wait, the intro camera flies.
  EXPECT_FALSE(body->ActiveSelf());
  EXPECT_FALSE(level->Canvas->ActiveSelf());
  EXPECT_TRUE(level->FirstCam->ActiveSelf());
}

TEST(BossFightScene, TheWalkthroughBeatsTheArmyAndLibreAndRollsTheCredits) {
  const test::WalkRun r = test::Walk("BossFight");
  EXPECT_EQ(r.exitCode, 0) << r.log;
  EXPECT_EQ(r.stored.value("Progress", 0), 8);
  const auto loads = r.Events("scene.load");
  ASSERT_FALSE(loads.empty()) << r.log;
  EXPECT_EQ(loads.front().value("scene", std::string()), "Credits(End)");
  // Libre was shot down in the fight, not before it: the army fell first.
  double fightAt = -1, diedAt = -1;
  for (const auto& e : r.Events("animator.bool"))
    if (e.value("object", std::string()) == "Libre" && e.value("name", std::string()) == "FightMode") fightAt = e["time"];
  for (const auto& e : r.Events("animator.trigger"))
    if (e.value("object", std::string()) == "Libre" && e.value("trigger", std::string()) == "Die") diedAt = e["time"];
  EXPECT_GT(fightAt, 20.0) << "not before the intro is over";
  EXPECT_GT(diedAt, fightAt);
  EXPECT_NEAR(loads.front()["time"].get<double>() - diedAt, 4.0, 0.05) << "the credits four seconds after its death";
}

// The intro is seen in full the first time; a retry in the same run of the game may skip it with
// Enter, a click or Escape, straight to the army, and Escape's skip does not open the pause menu.
TEST(BossFightScene, ARetrySkipsTheIntroWithEnterAClickOrEscapeButTheFirstIntroPlaysInFull) {
  for (const char* button : {"Submit", "Shoot", "Cancel"}) {
    SCOPED_TRACE(button);
    BossFight::ForgetIntro();
    test::Fixture fx;
    ASSERT_TRUE(fx.World().LoadScene("BossFight"));
    fx.StepSeconds(2);
    fx.Input().Press(button);
    fx.Step();
    fx.Input().Release(button);
    fx.StepSeconds(1);
    auto* level = FindObjectOfType<BossFight>();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->FirstWaited) << "the first intro is not skipped";
    EXPECT_FALSE(BossFight::IntroSeen());
    fx.StepSeconds(18);
    EXPECT_FALSE(level->FirstWaited) << "the army after 20 seconds";
    EXPECT_TRUE(BossFight::IntroSeen());

    // The retry: the scene again; the key skips to the army's start.
    ASSERT_TRUE(fx.World().LoadScene("BossFight"));
    fx.StepSeconds(1);
    level = FindObjectOfType<BossFight>();
    EXPECT_TRUE(level->FirstWaited) << "without a key the intro plays";
    fx.Input().Press(button);
    fx.Step();
    EXPECT_FALSE(level->FirstWaited);
    EXPECT_TRUE(level->Player->ActiveSelf());
    EXPECT_FALSE(level->FirstCam->ActiveSelf());
    fx.Input().Release(button);
    fx.Step();
    EXPECT_FALSE(FindObjectOfType<PauseMenu>()->paused);
    // The intro's own end later leaves the army running.
    fx.StepSeconds(21);
    EXPECT_FALSE(level->FirstWaited);
    EXPECT_FALSE(level->CalledToFight);
  }
  BossFight::ForgetIntro();
}

}  // namespace
}  // namespace zk
