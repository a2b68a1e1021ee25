// The tester area: the 4-second tester check with its registration, the typed cap and pause,
// the container's name from the two switches, the category switches, Engage and the clear,
// escape, the fall-out, "AddKey"; the CheatLoader prop; and the scene as the game ships it.
#include "levels/area_51.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <optional>
#include <string>

#include "levels/cheat_loader.h"
#include "tests/support/fixture.h"
#include "tests/support/temp_assets.h"

namespace zk {
namespace {

using json = nlohmann::json;
using Session = engine::FakeGameService::Session;

// Compared as a whole with the text on screen, so changed spacing or punctuation fails the start
// test too.
constexpr const char* kSubtitle =
    "THIS TEST AREA IS FOR TESTERS ONLY. IF YOU ARE A NORMAL PLAYER; Then, how did you find it?? LOL";
constexpr const char* kFlagged = "Your are flagged as a cheater now :) You will be banned unless you are verified...";
// One name serves twice: as the controller's field and as the name of the scene object it points
// to. The shipped scene is searched by the same names, so a renamed switch has to change in both
// places.
const char* const kSwitches[] = {"CanSpawnHP",       "CanSpawnAmmo",     "CanSpawnNet", "CanSpawnFakeHP",
                                 "CanSpawnFakeAmmo", "CanSpawnDownload", "CanSpawnTV"};

// A small area with one controller, in which every part can be found by name. Members are
// destroyed in reverse order, so the temporary asset folder, declared first, outlives the fixture
// that is given its path. The area pointer is borrowed from the fixture's world and holds only
// while this scene is loaded.
struct TesterArea {
  test::TempAssets assets;
  // Optional because the template has to be written in the constructor body before the fixture is
  // made.
  std::optional<test::Fixture> fx;
  Area_51* area = nullptr;

  // The callback runs once the fixture exists but before the scene is built, so settings and
  // service answers are in place when the controller starts.
  explicit TesterArea(bool serviceInterface = true, const std::function<void(test::Fixture&)>& before = nullptr) {
    assets.Write("templates/Kit.json", R"({"name": "Kit"})");
    test::FixtureOptions o;
    o.assetsDir = assets.Path();
    fx.emplace(o);
    if (before) before(*fx);
    json controller = {{"type", "Area_51"}, {"ADSParent", "ADS"}, {"SpawnPoints", {"Spot"}},
                       {"Player", "FPSController"}, {"LoadingPanel", "Loading"}, {"Subtitle", "Subtitle"},
                       {"ScoreText", "ScoreLine"}, {"MaxNumberField", "Cap"}, {"WaitTimeField", "Pause"},
                       {"InfiniteHP", "InfiniteHP"}, {"DontMove", "DontMove"}};
    // The 26 entries of the seven lists all name the same template, so the tests count copies and
    // cannot tell the categories apart.
    for (const auto& [field, n] : std::map<std::string, int>{{"RealHealthKits", 1}, {"RealAmmoKits", 1},
                                                              {"NetAds", 4}, {"FakeHealthKits", 2},
                                                              {"FakeAmmoKits", 2}, {"FakeDownloadButtons", 12},
                                                              {"TVAds", 4}})
      controller[field] = json(std::vector<std::string>(n, "Kit"));
    // The loading panel starts hidden, so seeing it later means the controller showed it. The cap
    // of 3 and the pause of 0.5 are the values the spawning tests below count on.
    json objects = {
        {{"name", "FPSController"}, {"tag", "Player"}, {"position", {0, 1, 0}}},
        {{"name", "ADS"}},
        {{"name", "Spot"}, {"position", {0, 1, 10}}},
        {{"name", "Loading"}, {"active", false}},
        {{"name", "Subtitle"}, {"components", {{{"type", "Text"}}}}},
        {{"name", "ScoreLine"}, {"components", {{{"type", "Text"}, {"text", "as the scene has it"}}}}},
        {{"name", "Cap"}, {"components", {{{"type", "InputField"}, {"text", "3"}}}}},
        {{"name", "Pause"}, {"components", {{{"type", "InputField"}, {"text", "0.5"}}}}},
        {{"name", "InfiniteHP"}, {"components", {{{"type", "Toggle"}}}}},
        {{"name", "DontMove"}, {"components", {{{"type", "Toggle"}}}}},
    };
    for (const char* s : kSwitches) {
      controller[s] = s;
      objects.push_back({{"name", s}, {"components", {{{"type", "Toggle"}, {"isOn", true}}}}});
    }
    // The controller is copied into the object here, so all its fields have to be set by this
    // point.
    objects.push_back({{"name", "Manager"}, {"tag", "MANAGER"}, {"components", {controller}}});
    if (serviceInterface) objects.push_back({{"name", "ServiceUI"}, {"tag", "GameService"}});
    fx->Build(json{{"objects", objects}});
    area = FindWithTag("MANAGER")->GetComponent<Area_51>();
  }
  engine::FakeGameService& Service() { return fx->Service(); }
  Toggle* Switch(const char* name) { return FindByName(name)->GetComponent<Toggle>(); }
  InputField* Field(const char* name) { return FindByName(name)->GetComponent<InputField>(); }
  std::string Line() { return FindByName("ScoreLine")->GetComponent<Text>()->text; }
  // Looks the container up by name, so it works only while both naming switches are off and the
  // name is still "ADS".
  int Live() { return FindByName("ADS")->ChildCount(); }
  bool LoadingShown() { return FindByName("Loading")->ActiveSelf(); }
};

TEST(Area51, StartShowsTheWarningFreesTheCursorAndWaitsFourSecondsBeforeTheCheck) {
  TesterArea t;
  t.fx->Step(1);
  EXPECT_EQ(FindByName("Subtitle")->GetComponent<Text>()->text, kSubtitle);
  EXPECT_FALSE(Cursor::Locked());
  EXPECT_TRUE(Cursor::Visible());
  EXPECT_EQ(t.Line(), "as the scene has it");
  // One frame and 3.9 seconds stay just short of the four; the next 0.2 pass them. The pair pins
  // the delay from both sides.
  t.fx->StepSeconds(3.9);
  EXPECT_EQ(t.Service().Count("session"), 0);
  t.fx->StepSeconds(0.2);
  EXPECT_EQ(t.Service().Count("session"), 1);
}

// Who may stay: an answered session check and the cheat mode on; then the registration.
TEST(Area51, TheTesterCheckRegistersOrSendsBack) {
  // The logs hold the expected lines out of four known ones; those not listed must be absent. An
  // empty leavesFor means the player stays.
  struct Case {
    const char* what;
    Session session;
    int cheat;
    bool dataOk;
    std::vector<std::string> logs;
    std::vector<std::string> notices;
    bool registered;
    std::string leavesFor;
  };
  // The rows differ from the first in one input each. A refused upload still counts as registered,
  // because the request was sent, yet the player has to leave.
  const std::vector<Case> cases = {
      {"signed in, cheat mode on", Session::Yes, 1, true,
       {"Registering Area 51 tester...", "Data Sent!"},
       {"SENDING YOUR ACCOUNT INFORMATION...", kFlagged}, true, ""},
      {"an answer of no counts too", Session::No, 1, true,
       {"Registering Area 51 tester...", "Data Sent!"},
       {"SENDING YOUR ACCOUNT INFORMATION...", kFlagged}, true, ""},
      {"the data store refuses", Session::Yes, 1, false,
       {"Registering Area 51 tester...", "Data Not Sent!"}, {"SENDING YOUR ACCOUNT INFORMATION..."}, true, "MainMenu"},
      {"cheat mode missing", Session::Yes, 0, true, {"Not Connected"}, {}, false, "MainMenu"},
      {"cheat mode 2 is not on", Session::Yes, 2, true, {"Not Connected"}, {}, false, "MainMenu"},
      {"no session answer", Session::NoValue, 1, true, {"Not Connected"}, {}, false, "MainMenu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TesterArea t(true, [&](test::Fixture& fx) {
      // Zero skips the write, so that row stands for a missing key and not for a stored 0.
      if (c.cheat) SettingsStore::SetInt("CM", c.cheat);
      SettingsStore::SetString("GJusername", "tester_7");
      fx.Service().session = c.session;
      fx.Service().succeed = c.dataOk;
    });
    // The 0.2 seconds beyond the wait leave room for the session answer and the upload that
    // follows it.
    t.fx->StepSeconds(4.2);
    for (const std::string& l : {std::string("Registering Area 51 tester..."), std::string("Data Sent!"),
                                 std::string("Data Not Sent!"), std::string("Not Connected")}) {
      const bool expected = std::find(c.logs.begin(), c.logs.end(), l) != c.logs.end();
      EXPECT_EQ(t.fx->LogCount(l), expected ? 1 : 0) << l;
    }
    std::vector<std::string> notices;
    for (const auto& n : t.Service().notices) notices.push_back(n.text);
    // Comparing whole lists checks the order as well, and an extra notice fails the row.
    EXPECT_EQ(notices, c.notices);
    // Stops the test on a wrong count, since back() below needs a request to exist. The upload
    // follows the session check, so it is the last one.
    ASSERT_EQ(t.Service().Count("data"), c.registered ? 1 : 0);
    if (c.registered) {
      const auto& r = t.Service().requests.back();
      EXPECT_EQ(r.text, "Area_51_Tester");
      EXPECT_EQ(r.extra, "tester_7");
      EXPECT_EQ(r.id, 1) << "the global data store, not the player's own";
    }
    EXPECT_EQ(t.fx->World().PendingScene(), c.leavesFor);
    EXPECT_EQ(t.LoadingShown(), !c.leavesFor.empty());
  }
}

TEST(Area51, WithoutTheServiceInterfaceThePlayerLeavesButTheSessionIsStillAsked) {
  // Settings and answers are those of an accepted tester, so the absent interface is the one thing
  // that can send the player away.
  TesterArea t(false, [](test::Fixture& fx) {
    SettingsStore::SetInt("CM", 1);
    fx.Service().session = Session::Yes;
    fx.Service().succeed = true;
  });
  t.fx->StepSeconds(4.2);
  EXPECT_EQ(t.fx->World().PendingScene(), "MainMenu");
  EXPECT_TRUE(t.LoadingShown());
  EXPECT_EQ(t.Service().Count("session"), 1);
  EXPECT_TRUE(t.Service().notices.empty()) << "no notice without the interface";
}

TEST(Area51, TypedFieldsParseAsNumbersAndBadTextReadsZero) {
  // The whole text must be a number once outer spaces are dropped: "12abc" gives 0, not 12. One
  // past the largest int also gives 0 and neither wraps nor clamps.
  const std::vector<std::pair<std::string, int>> ints = {
      {"12", 12}, {" 7 ", 7}, {"-3", -3}, {"+4", 4}, {"", 0}, {"abc", 0}, {"12abc", 0}, {"1.5", 0},
      {"2147483647", 2147483647}, {"2147483648", 0}, {"0x10", 0}};
  for (const auto& [text, value] : ints) EXPECT_EQ(Area_51::ParseInt(text), value) << '"' << text << '"';
  // Exponents are accepted, but the infinity, NaN and hexadecimal forms that the C library's
  // strtof would take read as 0. So does 1e40, which is beyond the range of a float.
  const std::vector<std::pair<std::string, float>> numbers = {
      {"3", 3.0f}, {"0.25", 0.25f}, {" 2.5 ", 2.5f}, {"-1", -1.0f}, {".5", 0.5f}, {"1e1", 10.0f},
      {"", 0.0f},  {"two", 0.0f},   {"1.2.3", 0.0f}, {"inf", 0.0f}, {"nan", 0.0f}, {"0x1p3", 0.0f}, {"1e40", 0.0f}};
  for (const auto& [text, value] : numbers) EXPECT_FLOAT_EQ(Area_51::ParseNumber(text), value) << '"' << text << '"';

  TesterArea t;
  t.Field("Cap")->text = "8";
  t.Field("Pause")->text = "1.75";
  t.fx->Step(1);
  EXPECT_EQ(t.area->spawner.MaxNumber, 8);
  EXPECT_FLOAT_EQ(t.area->spawner.WaitTime, 1.75f);
  // Bad text replaces the earlier 8 with 0; the last good value is not kept.
  t.Field("Cap")->text = "eight";
  t.fx->Step(1);
  EXPECT_EQ(t.area->spawner.MaxNumber, 0);
}

TEST(Area51, TheTwoSwitchesNameTheContainerInTheSameFrame) {
  struct Case {
    bool infiniteHP, dontMove;
    const char* name;
  };
  TesterArea t;
  // Held by pointer: the container itself may come to be named "DontMove".
  Toggle* infiniteHP = t.Switch("InfiniteHP");
  Toggle* dontMove = t.Switch("DontMove");
  // The cases share one area, so each starts from the name the last one left. The third shows that
  // switching both off brings "ADS" back.
  for (const Case& c : {Case{true, false, "GOD"}, Case{false, true, "DontMove"}, Case{false, false, "ADS"},
                        Case{true, true, "GOD DontMove"}}) {
    infiniteHP->isOn = c.infiniteHP;
    dontMove->isOn = c.dontMove;
    t.fx->Step(1);
    EXPECT_EQ(t.area->spawner.ADSParent->Name(), c.name);
  }
}

TEST(Area51, SpawningRunsOnlyDuringATestWithinTheTypedCap) {
  TesterArea t;
  t.fx->StepSeconds(2);
  EXPECT_EQ(t.Live(), 0) << "editing: nothing spawns";
  t.area->Engage();
  EXPECT_EQ(t.Line(), "TEST STARTED");
  EXPECT_TRUE(Cursor::Locked());
  EXPECT_FALSE(Cursor::Visible());
  // Six pauses of 0.5 seconds fit into this time, so stopping at three is the work of the cap and
  // not of the clock.
  t.fx->StepSeconds(3);
  EXPECT_EQ(t.Live(), 3) << "the typed cap";
  EXPECT_EQ(t.area->spawner.Num, 3);

  // Letters in the cap field stop spawning until a number is typed.
  t.area->ClearEveryone();
  t.area->Engage();
  // Changed before another frame runs, so the new test never reads the old cap of 3. A count of
  // zero then also shows that the clear removed the three earlier copies.
  t.Field("Cap")->text = "many";
  t.fx->StepSeconds(2);
  EXPECT_EQ(t.Live(), 0);
  t.Field("Cap")->text = "1";
  t.fx->StepSeconds(1);
  EXPECT_EQ(t.Live(), 1);
}

TEST(Area51, EveryCategorySwitchOffSpawnsNothingAndStartsNoPause) {
  TesterArea t;
  for (const char* s : kSwitches) t.Switch(s)->isOn = false;
  t.area->Engage();
  t.fx->StepSeconds(2);
  EXPECT_EQ(t.Live(), 0);
  // A draw that spawns nothing must leave both flags down; otherwise empty draws would hold back
  // the next real spawn.
  EXPECT_FALSE(t.area->spawner.Wait);
  EXPECT_FALSE(t.area->spawner.spawned);
  // Health kits alone: draws of other categories spawn nothing, a health-kit draw does.
  t.Switch("CanSpawnHP")->isOn = true;
  t.fx->StepSeconds(5);
  // Just a minimum is checked, as the number of draws that fall on health kits is not fixed.
  EXPECT_GE(t.Live(), 1);
}

TEST(Area51, EscapeClearsATestAndASecondEscapeLeaves) {
  TesterArea t;
  t.area->Engage();
  // Three seconds and the few frames below end before the four-second check. Cheat mode is not set
  // here, so a later check would ask for the menu itself and spoil the test of the empty pending
  // scene.
  t.fx->StepSeconds(3);
  t.area->AddKey(20);
  t.area->AddKey(10);
  EXPECT_EQ(t.Line(), "Score: 30 points");
  ASSERT_GT(t.Live(), 0);
  t.fx->Input().KeyDown("escape");
  t.fx->Step(1);
  // The key is let go for a frame so that the second escape is a new press and not the first one
  // still held.
  t.fx->Input().KeyUp("escape");
  t.fx->Step(1);
  EXPECT_EQ(t.Live(), 0) << "every spawned object is gone";
  EXPECT_EQ(t.area->Score, 0);
  EXPECT_EQ(t.Line(), "EDITING MODE");
  EXPECT_FALSE(t.area->done);
  EXPECT_FALSE(Cursor::Locked());
  EXPECT_TRUE(Cursor::Visible());
  EXPECT_EQ(t.fx->World().PendingScene(), "");
  // The same key now takes the other path, because the clear has put done back to false.
  t.fx->Input().KeyDown("escape");
  t.fx->Step(1);
  EXPECT_EQ(t.fx->World().PendingScene(), "MainMenu");
  EXPECT_TRUE(t.LoadingShown());
}

TEST(Area51, FallingBelowFourteenRestartsTheArea) {
  TesterArea t;
  // The two heights lie 0.1 on either side of -14, and one frame is enough for the controller to
  // react.
  FindByName("FPSController")->SetPosition({0, -13.9f, 0});
  t.fx->Step(1);
  EXPECT_EQ(t.fx->World().PendingScene(), "");
  FindByName("FPSController")->SetPosition({0, -14.1f, 0});
  t.fx->Step(1);
  EXPECT_EQ(t.fx->World().PendingScene(), "Area_51");
  EXPECT_TRUE(t.LoadingShown());
}

TEST(Area51, LoadLeavesForTheNamedSceneAndAddKeyWraps) {
  TesterArea t;
  InvokeOperation(*t.area, "Load", OpArg{std::string("Room3")});
  EXPECT_EQ(t.fx->World().PendingScene(), "Room3");
  EXPECT_TRUE(t.LoadingShown());
  // The score goes from 0 to the largest int, and one more point takes it to the smallest. Plain
  // signed overflow is undefined in C++, so the addition has to wrap by defined means.
  t.area->AddKey(2147483647);
  t.area->AddKey(1);
  EXPECT_EQ(t.Line(), "Score: -2147483648 points");
}

TEST(CheatLoader, AHitWithAnyDamageLoadsTheTesterArea) {
  // Each amount gets a new fixture, so a panel or pending scene left by the last hit cannot pass
  // for a result of this one.
  for (double damage : {10.0, 25.0, 50.0}) {
    test::Fixture fx;
    fx.Build(json{{"objects",
                   {{{"name", "Loading"}, {"active", false}},
                    {{"name", "Prop"}, {"components", {{{"type", "CheatLoader"}, {"LoadingPanel", "Loading"}}}}}}}});
    SendNamedMessage(FindByName("Prop"), "Hit", OpArg{damage});
    EXPECT_TRUE(FindByName("Loading")->ActiveSelf());
    EXPECT_EQ(fx.World().PendingScene(), "Area_51");
  }
}

// The scene file as the game ships it: it loads without a fault, its controller is bound,
// and a player who is not signed in is sent back after the check.
TEST(Area51Scene, TheShippedSceneLoadsAndSendsANormalPlayerBack) {
  test::Fixture fx;
  std::string error;
  ASSERT_TRUE(fx.World().LoadScene("Area_51", &error)) << error;
  Area_51* area = FindWithTag("MANAGER")->GetComponent<Area_51>();
  ASSERT_NE(area, nullptr);
  for (const char* s : kSwitches) EXPECT_TRUE(FindByName(s)->GetComponent<Toggle>()->isOn) << s;
  EXPECT_TRUE(area->MaxNumberField && area->WaitTimeField && area->InfiniteHP && area->DontMove && area->LoadingPanel);
  EXPECT_TRUE(GameService::InterfacePresent());
  fx.StepSeconds(1);
  EXPECT_EQ(area->spawner.MaxNumber, 12);
  EXPECT_FLOAT_EQ(area->spawner.WaitTime, 3.0f);
  EXPECT_EQ(area->spawner.ADSParent->Name(), "ADS");
  // The board's buttons reach the controller.
  FindByName("Engage Button")->GetComponent<Button>()->Click();
  EXPECT_TRUE(area->done);
  // The menu scene exists, so the area is gone once the player has been sent back: its
  // spawner is read while it is there.
  Ref<Area_51> alive(area);
  int spawned = 0;
  // One second has gone by, and 240 frames at 60 a second add four, which carries the run past the
  // check. The loop ends early once the reference goes empty with its scene.
  for (int frame = 0; frame < 240 && alive; ++frame) {
    spawned = std::max(spawned, alive->spawner.Num);
    fx.Step();
  }
  EXPECT_GT(spawned, 0);
  EXPECT_EQ(fx.LogCount("Not Connected"), 1);
  // The current scene is checked, not the pending one, so the change to the menu has to be
  // complete.
  EXPECT_EQ(fx.World().SceneName(), "MainMenu");
}

}  // namespace
}  // namespace zk
