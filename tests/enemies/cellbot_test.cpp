// The training robot: the hint, waking below 3 units, the grace period, the strikes, the trophy
// and the end of its Script.
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/cellbot.h"
#include "tests/enemies/enemy_pen.h"

namespace zk {
namespace {

// The pen with the game's controls (the hint names them), its player 10 units back, and the
// robot on its stand with every part it expects.
struct Robot : test::EnemyPen {
  SceneObject* stand;
  Animator* standAnim;
  SceneObject* robot;
  Cellbot* bot;
  Text* hint;
  Animator* hintAnim;
  AudioSource* voice;

  // The effect template and the bindings file go through the pen's options because the pen writes
  // them to its assets before the world is created, and the world reads templates from there.
  Robot() : EnemyPen({.withManager = false, .effects = {"Fx_Hit"}, .gameFiles = {"input/bindings.json"}}) {
    body->SetPosition({0, 1, -10});
    stand = fx.Object("RobotStand", nullptr, {0, 0, 0});
    standAnim = fx.Add<Animator>(stand);
    robot = fx.Object("CellBot", stand, {0, 1, 0});
    voice = fx.Add<AudioSource>(robot);
    hint = fx.Add<Text>(fx.Object("Hint"));
    hintAnim = fx.Add<Animator>(&hint->Object());
    bot = fx.Add<Cellbot>(robot);
    bot->Player = body;
    bot->PlayerCode = player;
    bot->MyAudioSource = voice;
    bot->CellBot4 = ClipRef{"sounds/robot4.ogg"};
    bot->HitPrefab = TemplateRef{"Fx_Hit"};
    bot->ParentAnimator = standAnim;
    bot->MainText = hint;
    bot->MainTextAnimator = hintAnim;
    // All the robot's fields are set before this first step, because the tests expect the hint to
    // be written and its Show trigger fired as soon as the constructor returns.
    fx.Step();
  }
  // The camera's recorder receives the robot's blows as Hit messages, so counting them counts the
  // strikes.
  int Strikes() const { return player->Count("Hit"); }
};

TEST(Cellbot, StartShowsTheControlHint) {
  Robot r;
  EXPECT_EQ(r.hint->text, "Punch with (Default [LMD]) (yours: Mouse Left) and Power Punch with (Default [RMD]) (yours: Mouse Right)");
  EXPECT_EQ(r.hintAnim->TriggerCount("Show"), 1);
  EXPECT_EQ(r.bot->HP, 30);
}

TEST(Cellbot, WakesStrictlyBelowThreeUnitsAndStaysAwake) {
  Robot r;
  r.body->SetPosition({0, 1, 3});  // exactly 3 from the robot
  r.fx.Step(3);
  EXPECT_FALSE(r.bot->Neared);
  r.body->SetPosition({0, 1, 2.99f});
  r.fx.Step();
  EXPECT_TRUE(r.bot->Neared);
  // The grace period opens in the same frame as the wake.
  EXPECT_TRUE(r.bot->Waiting);
  EXPECT_EQ(r.standAnim->TriggerCount("Next"), 1);
  // An ASSERT rather than an EXPECT, since the next line takes the last play and needs the list
  // not to be empty.
  ASSERT_EQ(r.fx.Audio().CountOf("sounds/robot4.ogg"), 1);
  EXPECT_FALSE(r.fx.Audio().plays.back().loop);
  r.body->SetPosition({0, 1, -30});  // walking away changes nothing
  r.fx.Step(10);
  EXPECT_TRUE(r.bot->Neared);
  EXPECT_EQ(r.standAnim->TriggerCount("Next"), 1);
  EXPECT_EQ(r.fx.Audio().CountOf("sounds/robot4.ogg"), 1);
}

TEST(Cellbot, FacesOneFixedDirectionWhateverThePlayerDoes) {
  Robot r;
  // Normalized, this is about (0.762, 0, -0.648), and the robot must keep it wherever the player
  // stands.
  const Vec3 want = glm::normalize(Vec3(1, 0, -0.85f));
  // The three places lie 2, 2 and about 1.41 units from the robot, so it is awake for each, and on
  // different sides, so a robot that turned toward the player would fail.
  for (Vec3 at : {Vec3(0, 1, 2), Vec3(-2, 1, 0), Vec3(1, 1, -1)}) {
    r.body->SetPosition(at);
    r.fx.Step();
    const Vec3 f = r.robot->Forward();
    EXPECT_NEAR(f.x, want.x, 1e-4);
    EXPECT_NEAR(f.y, want.y, 1e-4);
    EXPECT_NEAR(f.z, want.z, 1e-4);
  }
}

TEST(Cellbot, AfterFourteenSecondsOfGraceItStrikesFiftyEveryFrame) {
  Robot r;
  r.body->SetPosition({0, 1, 1});
  r.fx.Step();
  r.fx.StepSeconds(13.9);
  EXPECT_EQ(r.Strikes(), 0) << "nothing during the grace period, however close";
  // Together with the 13.9 seconds before, this passes the 14 second mark by about a tenth of a
  // second.
  r.fx.StepSeconds(0.2);
  EXPECT_FALSE(r.bot->Waiting);
  // How many frames fall after the deadline depends on the step length, so the count is taken as a
  // base and the later checks measure from it.
  const int first = r.Strikes();
  EXPECT_GE(first, 1);
  r.fx.Step(30);
  EXPECT_EQ(r.Strikes(), first + 30);
  EXPECT_EQ(r.player->Sum("Hit"), 50.0 * (first + 30));
  r.body->SetName("Dead");  // it does not look at whether the player lives
  r.fx.Step(5);
  EXPECT_EQ(r.Strikes(), first + 35);
}

TEST(Cellbot, PunchesDestroyItAndOnlyAPowerPunchEarnsRobotKiller) {
  // HP starts at 30 and the robot goes at 0 or below: 25 and 10 leave -5. A single hit of 25 earns
  // the trophy even when the robot survives it, while 24 and 50 earn nothing.
  const struct {
    std::vector<int> hits;
    int hpAfter;
    bool trophy;
    bool gone;
  } cases[] = {
      {{10, 10, 10}, 0, false, true},
      {{25, 10}, -5, true, true},
      {{25}, 5, true, false},
      {{50}, -20, false, true},
      {{24, 10}, -4, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hits.size());
    // A new robot for each case brings HP back to 30, and the trophy setting has to start at 0
    // again, since cases without a trophy follow cases that set it.
    Robot r;
    for (int h : c.hits) SendNamedMessage(r.robot, "Hit", h);
    EXPECT_EQ(r.bot->HP, c.hpAfter);
    EXPECT_EQ(SettingsStore::GetInt("RobotKiller"), c.trophy ? 1 : 0);
    EXPECT_TRUE(r.bot->HitPrefabTemp) << "an effect on every hit";
    r.fx.Step(2);
    // What goes away is the Script on the object, not the object itself, which the next check
    // still finds by name.
    EXPECT_EQ(r.robot->GetComponent<Cellbot>() == nullptr, c.gone);
    EXPECT_NE(FindByName("CellBot"), nullptr) << "the robot's object stays";
  }
}

TEST(Cellbot, DestroyedBeforeWakingItAdvancesTheStandOnceHidesTheHintAndNeverSpeaks) {
  Robot r;
  SendNamedMessage(r.robot, "Hit", 10);
  // The second hit takes HP from 20 to -5 and, being 25, also earns the trophy that the last check
  // counts.
  SendNamedMessage(r.robot, "Hit", 25);
  r.fx.Step();
  EXPECT_EQ(r.standAnim->TriggerCount("Next"), 1);
  EXPECT_EQ(r.hintAnim->TriggerCount("Hide"), 1);
  r.body->SetPosition({0, 1, 1});
  // The player now stands within waking range, so a robot still running would speak and advance
  // the stand a second time.
  r.fx.Step(20);
  EXPECT_EQ(r.fx.Audio().CountOf("sounds/robot4.ogg"), 0);
  EXPECT_EQ(r.Strikes(), 0);
  EXPECT_EQ(r.standAnim->TriggerCount("Next"), 1);
  // The request may show up as an uploaded notice or still sit in the service's list; the sum
  // accepts either but not both.
  EXPECT_EQ(r.fx.NoticeCount("uploaded") + r.fx.Service().requests.size(), 1u) << "one trophy request";
}

// The 14 seconds are on screen: counted down in whole seconds from the wake, held by a pause, at
// 0 once the robot strikes, and gone when it is destroyed. Its strike marks the retry at the robot.
TEST(Cellbot, TheGraceIsCountedDownOnScreenAndItsStrikeMarksARetryAtTheRobot) {
  // The retry mark is static and outlives the robot, so it is cleared here and again at the end to
  // keep tests independent of each other.
  Cellbot::ForgetRetry();
  Robot r;
  Text* timer = r.fx.Add<Text>(r.fx.Object("RobotTimer"));
  r.bot->CountdownText = timer;
  r.fx.Step(5);
  EXPECT_EQ(timer->text, "") << "asleep: no countdown";
  r.body->SetPosition({0, 1, 2});
  r.fx.Step();
  EXPECT_EQ(timer->text, "Destroy the robot: 14 s");
  r.fx.StepSeconds(4);
  // After 4 of the 14 seconds about 10 remain, and rounding up shows 10 for anything above 9 and
  // up to 10.
  EXPECT_EQ(timer->text, "Destroy the robot: 10 s");
  Time::SetTimeScale(0);
  r.fx.StepSeconds(5);
  EXPECT_EQ(timer->text, "Destroy the robot: 10 s") << "a pause holds the deadline";
  Time::SetTimeScale(1);
  // The 5 paused seconds do not count, so 13.5 have run and the half second left still reads as 1.
  r.fx.StepSeconds(9.5);
  EXPECT_EQ(timer->text, "Destroy the robot: 1 s");
  EXPECT_EQ(r.Strikes(), 0);
  EXPECT_FALSE(Cellbot::TakeRetryAtRobot()) << "no strike yet";
  r.fx.StepSeconds(1);
  EXPECT_EQ(timer->text, "Destroy the robot: 0 s");
  EXPECT_GT(r.Strikes(), 0);
  EXPECT_TRUE(Cellbot::TakeRetryAtRobot());
  EXPECT_FALSE(Cellbot::TakeRetryAtRobot()) << "taking it clears it";
  // A direct call with the full 30 HP brings it to exactly 0, which is enough to destroy it.
  r.bot->Hit(30);
  r.fx.Step();
  EXPECT_EQ(timer->text, "") << "gone with the robot";
  Cellbot::ForgetRetry();
}

// Rounding up means 0 appears only once the deadline is reached: 0.01 still shows 1, and a
// negative remainder is held at 0.
TEST(Cellbot, TheCountdownCountsWholeSecondsRoundedUp) {
  const struct {
    double left;
    const char* line;
  } cases[] = {{14, "Destroy the robot: 14 s"}, {13.2, "Destroy the robot: 14 s"}, {0.01, "Destroy the robot: 1 s"},
               {0, "Destroy the robot: 0 s"}, {-2, "Destroy the robot: 0 s"}};
  for (const auto& c : cases) EXPECT_EQ(Cellbot::CountdownLine(c.left), c.line) << c.left;
}

}  // namespace
}  // namespace zk
