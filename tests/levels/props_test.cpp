// The small props: the idle picker, the random clip, the breakable screen, and poses by state.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "levels/pose_by_state.h"
#include "levels/random_sound.h"
#include "levels/random_trigger.h"
#include "levels/screen.h"
#include "tests/support/fixture.h"
#include "tests/support/temp_assets.h"

namespace zk {
namespace {

constexpr int kScreenBreakerId = 109959;

// Of 4000 draws about 2000, 1000 and 1000 are expected, each within 200. The standard deviation of
// these counts is near 30, so an honest draw stays well inside the margin, while an even split of
// about 1333 each would fail.
TEST(RandomTrigger, HalfTheDrawsGiveIdle0AndAQuarterEachIdle1AndIdle2) {
  test::Fixture fx;
  SceneObject* prop = fx.Object("Prop");
  Animator* animator = fx.Add<Animator>(prop);
  fx.Add<RandomTrigger>(prop);
  fx.Step(1);
  constexpr int kDraws = 4000;
  // The message is sent directly and no frames pass, so the counts depend on the draw alone and
  // not on any animator state.
  for (int i = 0; i < kDraws; ++i) SendNamedMessage(prop, "OnStateEnter");
  const int idle0 = animator->TriggerCount("Idle0"), idle1 = animator->TriggerCount("Idle1"),
            idle2 = animator->TriggerCount("Idle2");
  EXPECT_EQ(idle0 + idle1 + idle2, kDraws) << "one trigger per entry";
  EXPECT_EQ(animator->TriggerCount("Idle3"), 0);
  EXPECT_NEAR(idle0, kDraws / 2, kDraws / 20);
  EXPECT_NEAR(idle1, kDraws / 4, kDraws / 20);
  EXPECT_NEAR(idle2, kDraws / 4, kDraws / 20);
}

// The whole loop runs here: entering Pick sends OnStateEnter, the drawn trigger leads to an Idle
// state, and that state's end leads back to Pick for the next draw.
TEST(RandomTrigger, TheAnimatorsStateEntryDrivesIt) {
  test::TempAssets assets;
  assets.Write("animators/Idle.json", R"({
    "default": "Pick",
    "states": {"Pick": {"length": 0.1, "loop": false, "onEnter": "OnStateEnter"},
               "Idle0": {"length": 0.5}, "Idle1": {"length": 0.5}, "Idle2": {"length": 0.5}},
    "transitions": [
      {"from": "Pick", "to": "Idle0", "trigger": "Idle0"}, {"from": "Pick", "to": "Idle1", "trigger": "Idle1"},
      {"from": "Pick", "to": "Idle2", "trigger": "Idle2"},
      {"from": "Idle0", "to": "Pick", "exit": true}, {"from": "Idle1", "to": "Pick", "exit": true},
      {"from": "Idle2", "to": "Pick", "exit": true}]})");
  test::FixtureOptions o;
  o.assetsDir = assets.Path();
  test::Fixture fx(o);
  std::vector<SceneObject*> built = fx.Build(nlohmann::json::parse(
      R"({"name": "Prop", "components": [{"type": "Animator", "controller": "Idle"}, {"type": "RandomTrigger"}]})"));
  ASSERT_EQ(built.size(), 1u);
  std::set<std::string> seen;
  for (int i = 0; i < 600; ++i) {
    fx.Step(1);
    // Sampled every frame. The comparison below needs all four states to have been seen and would
    // also fail on a state outside the four.
    seen.insert(built[0]->GetComponent<Animator>()->CurrentState());
  }
  EXPECT_EQ(seen, (std::set<std::string>{"Pick", "Idle0", "Idle1", "Idle2"}));
}

// Two frames pass without a play, then each OnAwake message must set a clip and play it once. With
// six evenly drawn clips, 300 draws leave practically no chance of missing one, about (5/6)^300
// for a given clip.
TEST(RandomSound, OnAwakePlaysOneClipOfTheWholeList) {
  test::Fixture fx;
  SceneObject* prop = fx.Object("Prop");
  auto* source = fx.Add<AudioSource>(prop);
  auto* sound = fx.Add<RandomSound>(prop);
  sound->audioSource = source;
  for (int i = 0; i < 6; ++i) sound->sounds.push_back({"clip" + std::to_string(i)});
  fx.Step(2);
  EXPECT_TRUE(fx.Audio().plays.empty()) << "the engine's start does not call it";
  std::map<std::string, int> picked;
  for (int i = 0; i < 300; ++i) {
    SendNamedMessage(prop, "OnAwake");
    ++picked[source->Clip().path];
  }
  EXPECT_EQ(picked.size(), 6u) << "the fifth and sixth clips are drawn too";
  EXPECT_EQ(fx.Audio().plays.size(), 300u);
}

// Each half removes one requirement: first there is a source but no clips, then a clip but no
// source. The final check on plays covers both calls.
TEST(RandomSound, AnEmptyListOrNoSourcePlaysNothing) {
  test::Fixture fx;
  SceneObject* prop = fx.Object("Prop");
  auto* source = fx.Add<AudioSource>(prop);
  // A known clip makes it visible if an empty list were to overwrite the source's clip.
  source->SetClip({"kept"});
  auto* sound = fx.Add<RandomSound>(prop);
  sound->audioSource = source;
  fx.Step(1);
  sound->OnAwake();
  EXPECT_EQ(source->Clip().path, "kept");
  sound->sounds = {{"a"}};
  sound->audioSource = Ref<AudioSource>();
  sound->OnAwake();
  EXPECT_TRUE(fx.Audio().plays.empty());
}

// Three strikes, with two different arguments and with none, must all reach the same receiver and
// still make a single request. The stored flag ends at 1.
TEST(SCREEN, AnyStrikeUnlocksItsTrophyOnce) {
  test::Fixture fx;
  SceneObject* screen = fx.Object("Screen");
  fx.Add<SCREEN>(screen);
  fx.Step(1);
  SendNamedMessage(screen, "Hit", 10);  // a punch: the argument is dropped
  SendNamedMessage(screen, "Hit", 50);
  SendNamedMessage(screen, "Hit");
  fx.Step(3);
  int requests = 0;
  for (const auto& r : fx.Service().requests) requests += r.kind == "trophy" && r.id == kScreenBreakerId;
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(SettingsStore::GetInt("SCREENBreaker"), 1);
  EXPECT_FALSE(fx.Logged("Error"));
}

// The door is placed at (2, 0, 0) with an offset of (0, 3, 0) and one second to glide. Halfway, y
// must lie between 0.5 and 2.5, which leaves the exact curve open; after 1.1 s it must be 3 while
// x stays 2.
TEST(PoseByState, GlidesToItsMovedPoseInItsStatesAndBack) {
  test::TempAssets assets;
  assets.Write("animators/Door.json", R"({
    "default": "Closed",
    "states": {"Closed": {"length": 1}, "Open": {"length": 1, "loop": false}},
    "transitions": [{"from": "any", "to": "Open", "trigger": "Open"}]})");
  test::FixtureOptions o;
  o.assetsDir = assets.Path();
  test::Fixture fx(o);
  SceneObject* door = fx.Object("Door", nullptr, {2, 0, 0});
  // The animator sits on an object of its own, so the pose has to follow the Controller reference
  // and not a component on the door.
  Animator* animator = fx.Build(nlohmann::json::parse(
      R"({"name": "Controller", "components": [{"type": "Animator", "controller": "Door"}]})"))[0]->GetComponent<Animator>();
  auto* pose = fx.Add<PoseByState>(door);
  pose->Controller = animator;
  pose->States = {"Open"};
  pose->Offset = {0, 3, 0};
  pose->Seconds = 1;
  fx.Step(5);
  EXPECT_EQ(door->Position(), Vec3(2, 0, 0)) << "another state keeps the placed pose";
  animator->SetTrigger("Open");
  fx.StepSeconds(0.5);
  EXPECT_GT(door->Position().y, 0.5f);
  EXPECT_LT(door->Position().y, 2.5f);
  fx.StepSeconds(0.6);
  EXPECT_NEAR(door->Position().y, 3, 1e-4);
  EXPECT_EQ(door->Position().x, 2);
  // Open does not loop and has no transition out, so switching the animator off is how this test
  // ends the state. The glide back gets the same 1.1 s.
  animator->SetEnabled(false);
  fx.StepSeconds(1.1);
  EXPECT_NEAR(door->Position().y, 0, 1e-4) << "a switched-off controller: back to the placed pose";
}

}  // namespace
}  // namespace zk
