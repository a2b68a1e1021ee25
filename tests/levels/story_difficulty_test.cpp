// The story's difficulty as the shipped scenes play it: Relaxed halves the damage the player takes
// in the story and nowhere else, counts the boss's army points twice, starts a retry after the
// army's fall at the boss, and the death panel says which difficulty is on.
#include <gtest/gtest.h>

#include <string>

#include "enemies/lybra.h"
#include "levels/boss_fight.h"
#include "player/camera_attack.h"
#include "tests/support/fixture.h"

namespace zk {
namespace {

void Choose(bool relaxed) {
  PlayerOptions o = Options::Get();
  o.relaxedStory = relaxed;
  Options::Set(o);
}

// The player's Script; in the boss fight it waits inactive through the intro.
CameraAttack* Player() {
  if (auto* level = FindObjectOfType<BossFight>()) return dynamic_cast<CameraAttack*>(level->PlayerCode.Get());
  return FindObjectOfType<CameraAttack>();
}

TEST(StoryDifficulty, RelaxedHalvesTheStorysDamageAndLeavesTheOtherModesAlone) {
  struct Case {
    const char* scene;
    bool relaxed;
    int damage;
    int lost;
  };
  const Case cases[] = {
      {"Room2", false, 10, 10},     {"Room2", true, 10, 5},      {"Room3", true, 15, 8},  // rounded up
      {"BossFight", true, 20, 10},  {"Hall", true, 1, 1},        {"ScoreMode", true, 10, 10},
      {"HTML 5", true, 10, 10},     {"Area_51", true, 10, 10},   {"ScoreMode", false, 15, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + (c.relaxed ? " relaxed" : " normal"));
    test::Fixture fx;
    ASSERT_TRUE(fx.World().LoadScene(c.scene));
    fx.Step();
    Choose(c.relaxed);
    CameraAttack* me = Player();
    ASSERT_NE(me, nullptr);
    const int before = me->HP;
    me->Hit(c.damage);
    EXPECT_EQ(before - me->HP, c.lost);
    me->Hit(-c.damage);  // healing is never halved
    EXPECT_EQ(me->HP, before - c.lost + c.damage);
  }
}

TEST(StoryDifficulty, ChosenWhilePlayingItAppliesToTheNextHit) {
  test::Fixture fx;
  ASSERT_TRUE(fx.World().LoadScene("Room5"));
  fx.Step();
  Player()->Hit(20);
  EXPECT_EQ(Player()->HP, 80);
  Choose(true);
  Player()->Hit(20);
  EXPECT_EQ(Player()->HP, 70);
  Choose(false);
  Player()->Hit(20);
  EXPECT_EQ(Player()->HP, 50);
}

TEST(StoryDifficulty, RelaxedCountsTheArmysPointsTwice) {
  for (bool relaxed : {false, true}) {
    SCOPED_TRACE(relaxed ? "relaxed" : "normal");
    BossFight::ForgetIntro();
    test::Fixture fx;
    ASSERT_TRUE(fx.World().LoadScene("BossFight"));
    fx.Step();
    Choose(relaxed);
    auto* level = FindObjectOfType<BossFight>();
    level->AddKey(300);
    level->AddKey(150);
    EXPECT_EQ(level->Score, relaxed ? 20000 - 900 : 20000 - 450);
    level->AddKey(0);
    EXPECT_EQ(level->Score, relaxed ? 19100 : 19550);
  }
  BossFight::ForgetIntro();
}

// Killed by the boss once its army has fallen: the relaxed story's retry begins at the boss, the
// normal one plays the intro and the army again.
TEST(StoryDifficulty, RelaxedRetriesTheBossFightAtTheBossOnceTheArmyHasFallen) {
  for (bool relaxed : {false, true}) {
    SCOPED_TRACE(relaxed ? "relaxed" : "normal");
    BossFight::ForgetIntro();
    test::Fixture fx;
    Choose(relaxed);
    ASSERT_TRUE(fx.World().LoadScene("BossFight"));
    fx.StepSeconds(21);
    auto* level = FindObjectOfType<BossFight>();
    level->AddKey(relaxed ? 10000 : 20000);
    fx.Step();
    ASSERT_TRUE(level->CalledToFight);
    EXPECT_TRUE(BossFight::ArmyFell());
    Player()->Hit(500);
    fx.Step();
    ASSERT_TRUE(Player()->Dead);
    fx.Input().Press("Submit");
    fx.Step();
    fx.Input().Release("Submit");
    fx.Step(3);
    level = FindObjectOfType<BossFight>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->CalledToFight, relaxed);
    EXPECT_EQ(level->Score, relaxed ? 0 : 20000);
    EXPECT_EQ(level->FirstCam->ActiveSelf(), !relaxed) << "the intro camera flies only for the normal retry";
    EXPECT_EQ(level->Player->ActiveSelf(), relaxed);
    EXPECT_EQ(FindObjectOfType<Lybra>()->Starting, !relaxed) << "the boss fights at once";
    // A new game that comes to the fight again meets the army again, and so does its retry.
    fx.World().RequestSceneLoad("MainMenu");
    fx.Step(3);
    fx.World().RequestSceneLoad("BossFight");
    fx.Step(3);
    level = FindObjectOfType<BossFight>();
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->CalledToFight);
    EXPECT_EQ(level->Score, 20000);
    EXPECT_FALSE(BossFight::ArmyFell());
    fx.StepSeconds(21);
    Player()->Hit(500);
    fx.Step();
    ASSERT_TRUE(Player()->Dead);
    fx.Input().Press("Submit");
    fx.Step();
    fx.Input().Release("Submit");
    fx.Step(3);
    level = FindObjectOfType<BossFight>();
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->CalledToFight) << "the army of this attempt still stands";
    EXPECT_EQ(level->Score, 20000);
  }
  BossFight::ForgetIntro();
}

TEST(StoryDifficulty, TheDeathPanelSaysWhichDifficultyIsOn) {
  struct Case {
    const char* scene;
    bool relaxed;
    const char* line;
  };
  const Case cases[] = {{"Room2", true, "Story difficulty: Relaxed"},
                        {"Room4", false, "Story difficulty: Normal"},
                        {"Hall", true, "Story difficulty: Relaxed"},
                        {"BossFight", false, "Story difficulty: Normal"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    BossFight::ForgetIntro();
    test::Fixture fx;
    ASSERT_TRUE(fx.World().LoadScene(c.scene));
    fx.StepSeconds(21);  // past the boss fight's intro
    Choose(c.relaxed);
    CameraAttack* me = Player();
    ASSERT_NE(me, nullptr);
    ASSERT_TRUE(me->DifficultyText) << "the death panel has the line";
    EXPECT_EQ(me->DifficultyText->text, "");
    me->Hit(1000);
    fx.Step();
    ASSERT_TRUE(me->Dead);
    EXPECT_EQ(me->DifficultyText->text, c.line);
    EXPECT_TRUE(me->DifficultyText->Object().ActiveInHierarchy());
  }
  BossFight::ForgetIntro();
}

}  // namespace
}  // namespace zk
