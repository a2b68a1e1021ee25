// The boss fight's level: the intro in real time, the army's strength and its display, the
// call to fight once it falls, and the fall-out rule.
#include "levels/boss_fight.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/fixture.h"
#include "tests/support/temp_assets.h"

namespace zk {
namespace {

using json = nlohmann::json;

// A small boss fight in which message recorders stand in for the player's script and the boss, so
// calls to them are counted and not acted on. The asset folder is declared before the fixture
// because the fixture's options are made from it, and it is destroyed after it.
struct Level {
  test::TempAssets assets;
  test::Fixture fx;
  BossFight* level = nullptr;
  test::MessageRecorder* player = nullptr;
  test::MessageRecorder* boss = nullptr;

  Level() : fx(Options(assets)) {
    json controller = {{"type", "BossFight"}, {"ADSParent", "ADS"}, {"SpawnPoints", {"Spot"}}, {"MaxNumber", 6},
                       {"WaitTime", 1.0}, {"Player", "FPSController"}, {"PlayerCode", "Camera"},
                       {"MusicPlayer", "Music"}, {"FirstCam", "IntroCam"}, {"Canvas", "Canvas"},
                       {"LybraCode", "Libre"}, {"ScoreText", "ArmyLine"}, {"ScoreSlider", "ArmyBar"}};
    // All the lists name one template, so a copy of any category is found under the name "Copy".
    for (const auto& [field, n] : std::map<std::string, int>{{"RealHealthKits", 1}, {"RealAmmoKits", 1},
                                                              {"NetAds", 4}, {"FakeHealthKits", 2},
                                                              {"FakeAmmoKits", 2}, {"FakeDownloadButtons", 12},
                                                              {"TVAds", 4}})
      controller[field] = json(std::vector<std::string>(n, "Copy"));
    // The player and the canvas start inactive and the intro camera active, so the intro test can
    // see the controller swap them.
    json doc = json::parse(R"({"objects": [
      {"name": "FPSController", "tag": "Player", "active": false, "position": [0, 1, 0]},
      {"name": "Camera", "tag": "MainCamera", "components": [{"type": "MessageRecorder"}]},
      {"name": "Libre", "components": [{"type": "MessageRecorder"}]},
      {"name": "IntroCam"},
      {"name": "Canvas", "active": false, "children": [
        {"name": "ArmyLine", "components": [{"type": "Text"}]},
        {"name": "ArmyBar", "components": [{"type": "Slider"}]}]},
      {"name": "Music", "components": [{"type": "AudioSource"}]},
      {"name": "ADS"},
      {"name": "Spot", "position": [5, 0, 5]}]})");
    // The list is made with json::array because a single braced value may be taken as the value
    // itself and not as a list of one.
    doc["objects"].push_back({{"name", "MANAGER"}, {"tag", "MANAGER"}, {"components", json::array({controller})}});
    fx.Build(doc);
    level = FindByName("MANAGER")->GetComponent<BossFight>();
    player = FindByName("Camera")->GetComponent<test::MessageRecorder>();
    boss = FindByName("Libre")->GetComponent<test::MessageRecorder>();
  }
  // Static, as it runs while the fixture is still to be built; it writes the template before the
  // fixture gets the folder.
  static test::FixtureOptions Options(const test::TempAssets& a) {
    a.Write("templates/Copy.json", R"({"name": "Copy"})");
    test::FixtureOptions o;
    o.assetsDir = a.Path();
    return o;
  }
  // Also called during the intro, when the parent canvas is inactive, so the lookup has to reach
  // inactive objects.
  Text* Line() { return FindByName("ArmyLine")->GetComponent<Text>(); }
  Slider* Bar() { return FindByName("ArmyBar")->GetComponent<Slider>(); }
  // A missing container counts as an army of 0, since the end of the army removes it.
  int Army() { return static_cast<int>(FindByName("ADS") ? FindByName("ADS")->Children().size() : 0); }
};

TEST(BossFight, TheIntroLastsTwentySecondsOfRealTimeEvenWhenPausedAndPointsCountAlready) {
  Level l;
  l.fx.Step();
  SendNamedMessage(&l.level->Object(), "AddKey", 15000);  // during the intro: counts already
  l.fx.World().SetTimeScale(0);                            // pausing does not lengthen the intro
  // With the time scale at 0 only real time moves on. One frame and 19.9 seconds fall just short
  // of twenty, and the 0.2 below pass it.
  l.fx.StepSeconds(19.9);
  EXPECT_EQ(l.Line()->text, "") << "nothing written during the intro";
  EXPECT_FALSE(FindByName("Canvas")->ActiveSelf());
  EXPECT_TRUE(FindByName("IntroCam")->ActiveSelf());
  EXPECT_EQ(l.Army(), 0);
  l.fx.World().SetTimeScale(1);
  l.fx.StepSeconds(0.2);
  EXPECT_EQ(l.Line()->text, "Libre's Army: 5000");
  // The army starts at 20000, so 15000 points leave 5000, a quarter of the bar.
  EXPECT_FLOAT_EQ(l.Bar()->value, 0.25f);
  EXPECT_TRUE(FindByName("Canvas")->ActiveSelf());
  EXPECT_TRUE(FindByName("FPSController")->ActiveSelf());
  EXPECT_FALSE(FindByName("IntroCam")->ActiveSelf());
  // The first copy comes without a wait; the second is due a second later, and only about 0.1
  // seconds of the phase have passed.
  EXPECT_EQ(l.Army(), 1) << "the army phase spawns";
}

TEST(BossFight, TheLastHitEndsTheArmyOnceSweepsItAwayAndCallsTheBoss) {
  Level l;
  l.fx.StepSeconds(20.1);
  EXPECT_FLOAT_EQ(l.Bar()->value, 1.0f) << "a full army, a full bar";
  l.fx.StepSeconds(3);
  ASSERT_GT(l.Army(), 1);
  SendNamedMessage(&l.level->Object(), "AddKey", 0);  // nothing
  EXPECT_EQ(l.level->Score, 20000);
  SendNamedMessage(&l.level->Object(), "AddKey", 19990);
  // The last hit overshoots on purpose: the army must fall at any value at or below 0, not just at
  // exactly 0.
  SendNamedMessage(&l.level->Object(), "AddKey", 30);  // 10 -> -20
  l.fx.Step();
  EXPECT_EQ(l.boss->Count("FIGHT"), 1);
  EXPECT_EQ(FindByName("ADS"), nullptr) << "every copy goes in the same frame";
  // Five times the spawn pause, long enough for a repeated call or a late copy to show.
  l.fx.StepSeconds(5);
  EXPECT_EQ(l.boss->Count("FIGHT"), 1) << "sent once";
  EXPECT_EQ(FindByName("Copy"), nullptr) << "no spawning after the army";
  EXPECT_EQ(l.Line()->text, "Libre's Army: -20") << "the display keeps the last value, at or below 0";
}

TEST(BossFight, APlayerBelowTheFloorIsHitEveryFrame) {
  Level l;
  // The player is still inactive in the intro, so the rule has to read its position regardless of
  // that.
  FindByName("FPSController")->SetPosition({0, -15, 0});
  l.fx.Step(3);
  EXPECT_EQ(l.player->Count("Hit"), 3);
  // Three frames at 500 each; a hit sent once, or with another amount, would miss this sum.
  EXPECT_EQ(l.player->Sum("Hit"), 1500);
}

}  // namespace
}  // namespace zk
