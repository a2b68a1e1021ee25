// The story rooms as the game ships them: the scene files loaded headless, their per-scene
// values checked against the story chain, and each room's walkthrough played to its exit by the
// headless runner, asserting the stored progress, the next scene asked for and the trophies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "enemies/ad.h"
#include "enemies/cellbot.h"
#include "levels/door2.h"
#include "levels/elevator.h"
#include "levels/general_level_controller.h"
#include "levels/handsfree.h"
#include "levels/room1.h"
#include "levels/subtitles.h"
#include "player/camera_attack.h"
#include "player/health_kit.h"
#include "player/pause_menu.h"
#include "tests/support/asset_refs.h"
#include "tests/support/fixture.h"
#include "tests/support/walkthrough.h"
#include "vocabulary/trophies.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
const fs::path kAssets = ZARNIK_ASSETS_DIR;

// Log lines that report a fault of the data (a bad file, reference, controller or template).
std::vector<std::string> FaultLines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    for (const char* mark : {"Animator controller", "no such", "no template", "no object", "Input script line", "no receiver"})
      if (l.find(mark) != std::string::npos) out.push_back(l);
  return out;
}

struct Story {
  const char* scene;
  const char* next;
  int progress;
};
// The story chain: each room's exit stores the number the menu maps to the next room.
const Story kChain[] = {{"Room1", "Room2", 2}, {"Room2", "Room3", 3}, {"Room3", "Room4", 4}, {"Room5", "Hall", 6}};

TEST(StoryScenes, EveryRoomLoadsAndRunsWithoutAFault) {
  for (const Story& s : kChain) {
    SCOPED_TRACE(s.scene);
    test::Fixture fx;
    std::string error;
    ASSERT_TRUE(fx.World().LoadScene(s.scene, &error)) << error;
    fx.StepSeconds(4);
    EXPECT_EQ(FaultLines(fx.World().LogLines()), std::vector<std::string>{});
    EXPECT_EQ(fx.World().SceneName(), s.scene);
    // The player's roles, and the scene named where the player restarts.
    SceneObject* body = fx.World().FindWithTag("Player");
    SceneObject* cam = fx.World().FindWithTag("MainCamera");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(body->Name(), "FPSController");
    auto* player = dynamic_cast<CameraAttack*>(cam->FirstScript());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->ThisScene, s.scene);
    EXPECT_EQ(player->Starting, std::string(s.scene) == "Room1") << "only the tutorial starts unarmed";
    auto* pause = FindObjectOfType<PauseMenu>();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->ThisScene, s.scene);
    EXPECT_NE(fx.World().FindWithTag("AITarget"), nullptr);
    EXPECT_TRUE(GameService::InterfacePresent());
    // Every room speaks on arrival, with subtitles.
    EXPECT_GE(fx.Audio().plays.size(), 1u);
    auto* subs = FindByName("Narration") ? FindByName("Narration")->GetComponent<Subtitles>() : nullptr;
    ASSERT_NE(subs, nullptr);
    EXPECT_GE(subs->i, 1);
    EXPECT_GE(subs->Subtitle.size(), subs->Wait.size());
  }
}

TEST(StoryScenes, GenericRoomsCarryTheStoryTableTheirMusicAndEnoughAds) {
  for (const Story& s : kChain) {
    if (std::string(s.scene) == "Room1") continue;
    SCOPED_TRACE(s.scene);
    test::Fixture fx;
    ASSERT_TRUE(fx.World().LoadScene(s.scene));
    fx.Step();
    // The room controller takes no points: the room's ads find no "MANAGER" to send them to.
    EXPECT_EQ(fx.World().FindWithTag("MANAGER"), nullptr);
    SceneObject* mgr = fx.World().FindByName("MANAGER");
    ASSERT_NE(mgr, nullptr);
    auto* c = dynamic_cast<GeneralLevelController*>(mgr->FirstScript());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->NextLevel, s.next);
    EXPECT_EQ(c->NextLevelInt, s.progress);
    EXPECT_EQ(c->Player.Get(), fx.World().FindWithTag("Player"));
    ASSERT_GE(c->BGMusics.size(), 3u);
    std::set<std::string> tunes;
    for (int i = 0; i < 3; ++i) {
      tunes.insert(c->BGMusics[static_cast<std::size_t>(i)].path);
      EXPECT_TRUE(fs::exists(kAssets / c->BGMusics[static_cast<std::size_t>(i)].path));
    }
    EXPECT_EQ(tunes.size(), 3u) << "three different tunes";
    ASSERT_TRUE(c->MyAnimator);
    ASSERT_TRUE(c->MyAudioSource);
    ASSERT_TRUE(c->MusicPlayer);
    EXPECT_TRUE(c->MusicPlayer->Loop());
    // Both room trophies can be earned: at least 16 ads to leave standing or to clear.
    ASSERT_TRUE(c->ADParent);
    EXPECT_GE(c->ADParent->ChildCount(), 16);
    // The player starts east of the door and away from it; the exit line lies far to the west.
    SceneObject* body = c->Player.Get();
    EXPECT_GT(body->Position().x, mgr->Position().x + 2);
    EXPECT_GT(mgr->Position().x - c->X, 20.f);
    // No ad wakes before the player is through the door and past the trigger that closes it, or
    // an ad could close the door with the player still outside.
    auto* trigger = mgr->GetComponent<BoxCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->IsTrigger());
    const Vec3 beyond{mgr->Position().x + trigger->Center().x - trigger->Size().x / 2, 0, 0};
    for (SceneObject* a : c->ADParent->Children()) {
      auto* enemy = a->GetComponent<AD>();
      ASSERT_NE(enemy, nullptr) << a->Name();
      EXPECT_GT(Distance(a->Position(), body->Position()), enemy->Range) << a->Name();
      EXPECT_GT(Distance(Vec3(a->Position().x, 0, a->Position().z), beyond), enemy->Range) << a->Name();
    }
  }
}

TEST(StoryScenes, TheDepotHoldsThePartyDoorWithElevenKits) {
  test::Fixture fx;
  ASSERT_TRUE(fx.World().LoadScene("Room3"));
  fx.Step();
  auto* door = FindObjectOfType<Door2>();
  ASSERT_NE(door, nullptr);
  ASSERT_TRUE(door->HPParent);
  EXPECT_EQ(door->HPParent->ChildCount(), 11);
  for (SceneObject* k : door->HPParent->Children()) EXPECT_NE(k->GetComponent<HealthKit>(), nullptr) << k->Name();
  ASSERT_TRUE(door->PARTYPanel);
  EXPECT_FALSE(door->PARTYPanel->ActiveSelf());
  EXPECT_FALSE(door->PARTY.Empty());
  EXPECT_EQ(door->Player.Get(), fx.World().FindWithTag("Player"));
  auto* trigger = door->Object().GetComponent<BoxCollider>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->IsTrigger());
}

TEST(StoryScenes, TheTutorialIsWiredAsItsScriptsExpect) {
  test::Fixture fx;
  ASSERT_TRUE(fx.World().LoadScene("Room1"));
  fx.Step();
  auto* room = dynamic_cast<Room1*>(fx.World().FindWithTag("MANAGER")->FirstScript());
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->MainText->text, "Move with direction axis (Default: [A/D/W/S]) (yours: A/D/W/S)");
  EXPECT_TRUE(room->Room->Enabled());
  EXPECT_TRUE(room->Room->IsPlaying());
  EXPECT_FALSE(room->ST->ActiveSelf());
  EXPECT_FALSE(room->C->ActiveSelf()) << "not in cheat mode";
  EXPECT_LT(room->Player->Position().z, -3.f) << "the player starts before the exit line";
  auto* bot = FindObjectOfType<Cellbot>();
  ASSERT_NE(bot, nullptr);
  EXPECT_NE(bot->Object().Name().find("CellBot"), std::string::npos) << "punch marks stay on it";
  EXPECT_EQ(bot->MainText->text, "Punch with (Default [LMD]) (yours: Mouse Left) and Power Punch with (Default [RMD]) (yours: Mouse Right)");
  EXPECT_GT(Distance(bot->Object().Position(), room->Player->Position()), 3.f);
  auto* lift = FindObjectOfType<Elevator>();
  ASSERT_NE(lift, nullptr);
  ASSERT_TRUE(lift->Handsfree);
  EXPECT_FALSE(lift->Handsfree->Enabled()) << "the microphone answers only after the lift";
  EXPECT_EQ(lift->Hand.Get(), FindByName("PlayerUI")->GetComponent<Animator>());
  auto* mic = FindObjectOfType<Handsfree>();
  ASSERT_NE(mic, nullptr);
  EXPECT_EQ(mic->Parent.Get(), room);
  EXPECT_EQ(&lift->Handsfree->Object(), &mic->Object());
}

// The tutorial starts unarmed with no bullet icons; the player's Script shows an icon by switching
// its object on, so once the gun arrives every icon of the full magazine is seen.
TEST(StoryScenes, TheTutorialsBulletIconsAppearWhenTheGunArrives) {
  test::Fixture fx;
  ASSERT_TRUE(fx.World().LoadScene("Room1"));
  fx.Step();
  auto* player = FindObjectOfType<CameraAttack>();
  ASSERT_NE(player, nullptr);
  ASSERT_EQ(player->AmmoImages.size(), 10u);
  const auto seen = [](const SceneObject* icon) {
    const auto* image = icon->GetComponent<Image>();
    return icon->ActiveInHierarchy() && image && image->Enabled();
  };
  for (const auto& icon : player->AmmoImages) EXPECT_FALSE(seen(icon.Get())) << icon->Name() << " before the gun";
  SendNamedMessage(&player->Object(), "HasAGun");
  fx.Step();
  EXPECT_EQ(player->ammo, 10);
  for (const auto& icon : player->AmmoImages) EXPECT_TRUE(seen(icon.Get())) << icon->Name() << " with a full magazine";
}

// Left waiting, the robot speaks its second line 85 seconds after the first look around, with
// its subtitle, and keeps repeating it.
TEST(StoryScenes, TheBoredRobotSpeaksWithSubtitlesAfter85Seconds) {
  test::Fixture fx;
  ASSERT_TRUE(fx.World().LoadScene("Room1"));
  fx.Input().SetAxis("Vertical", 1);
  fx.Step();
  fx.Input().SetAxis("Vertical", 0);
  fx.Input().SetAxis("Mouse X", 2);
  fx.Step();
  fx.Input().SetAxis("Mouse X", 0);
  fx.StepSeconds(84.5);
  auto* box = FindByName("DialogueBox")->GetComponent<Text>();
  EXPECT_EQ(fx.Audio().CountOf("sounds/voices/room1/robot_bored.ogg"), 0);
  EXPECT_EQ(box->text, "");
  fx.StepSeconds(1);
  EXPECT_EQ(fx.Audio().CountOf("sounds/voices/room1/robot_bored.ogg"), 1);
  EXPECT_TRUE(FindByName("RobotChatter")->GetComponent<AudioSource>()->Loop());
  EXPECT_EQ(box->text, "Hello? Are you still there? I am getting bored.");
}

TEST(StoryScenes, CheatModeShowsTheCheatersSignInTheTutorial) {
  test::Fixture fx;
  SettingsStore::SetInt("CM", 1);
  ASSERT_TRUE(fx.World().LoadScene("Room1"));
  fx.Step();
  EXPECT_TRUE(FindByName("CheatSign")->ActiveSelf());
}

TEST(StoryScenes, WithTheMusicOffTheRoomsStaySilentWhenTheDoorCloses) {
  test::Fixture fx;
  SettingsStore::SetInt("MusicOFF", 1);
  ASSERT_TRUE(fx.World().LoadScene("Room2"));
  fx.Step();
  auto* c = dynamic_cast<GeneralLevelController*>(fx.World().FindByName("MANAGER")->FirstScript());
  EXPECT_FALSE(c->CanMusic);
  c->OnTriggerEnter(*fx.World().FindWithTag("Player")->GetComponent<CapsuleCollider>());
  EXPECT_FALSE(c->MusicPlayer->IsPlaying());
}

// Every picture, sound and controller the rooms and their templates name is there.
TEST(StoryScenes, EveryPictureSoundAndControllerExists) {
  std::vector<fs::path> files;
  for (const Story& s : kChain) files.push_back(kAssets / "scenes" / (std::string(s.scene) + ".json"));
  for (const auto& e : fs::directory_iterator(kAssets / "templates"))
    if (e.path().filename().string().rfind("Story_", 0) == 0) files.push_back(e.path());
  int checked = 0;
  for (const fs::path& file : files) checked += test::ExpectNamedFilesExist(file);
  EXPECT_GT(checked, 100);
}

// --- the walkthroughs --------------------------------------------------------------------------

using test::Walk;
using test::WalkRun;

std::vector<nlohmann::json> Events(const WalkRun& r, const std::string& event) { return r.Events(event); }

const nlohmann::json* DumpObject(const WalkRun& r, const std::string& path) { return r.Object(path); }

int StoredInt(const WalkRun& r, const char* key) { return r.stored.is_object() ? r.stored.value(key, 0) : 0; }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The next scene was asked for, first of all: it is running now, or, where it is not built yet,
// its load failed and was reported in the log.
void ExpectNextScene(const WalkRun& r, const std::string& next) {
  const auto loads = Events(r, "scene.load");
  ASSERT_FALSE(loads.empty());
  EXPECT_EQ(loads.front().value("scene", std::string()), next);
  const bool running = r.dump.is_object() && r.dump.value("scene", std::string()) == next;
  const bool reported = r.log.find("Scene \"" + next + "\" was not loaded") != std::string::npos;
  EXPECT_TRUE(running || reported) << "scene now: " << r.dump.value("scene", std::string()) << "\n" << r.log;
}

TEST(StoryWalkthroughs, EachRoomIsPlayedToItsExit) {
  const struct {
    Story story;
    std::set<std::string> trophies;  // earned on this run; every other one stays unearned
  } runs[] = {
      {kChain[0], {"DontCommandMe", "YeahNoJump", "RobotKiller", "OldFashion"}},
      {kChain[1], {}},
      {kChain[2], {"ADProof", "Ignored"}},
      {kChain[3], {}},
  };
  for (const auto& w : runs) {
    SCOPED_TRACE(w.story.scene);
    // The service answers yes, so every trophy reaches it at once.
    const WalkRun r = Walk(w.story.scene, "--service succeed");
    ASSERT_EQ(r.exitCode, 0) << r.log;
    ASSERT_TRUE(r.stored.is_object());
    EXPECT_EQ(StoredInt(r, "Progress"), w.story.progress);
    ExpectNextScene(r, w.story.next);
    std::multiset<int> asked;
    for (const auto& e : Events(r, "service.call"))
      if (e.value("operation", std::string()) == "trophy") asked.insert(e.value("trophy", 0));
    std::multiset<int> want;
    for (const auto& t : trophies::kTable) {
      const bool earned = w.trophies.count(t.key) > 0;
      EXPECT_EQ(StoredInt(r, t.key), earned ? 1 : 0) << t.key;
      if (earned) want.insert(t.serviceId);
    }
    EXPECT_EQ(asked, want) << "each trophy asked for once";
    const auto lines = Lines(r.log);
    EXPECT_EQ(static_cast<std::size_t>(std::count(lines.begin(), lines.end(), "Success!")), want.size());
    // A next room not built yet is reported once, as any missing scene; nothing else is amiss.
    std::vector<std::string> faults;
    for (const std::string& l : FaultLines(Lines(r.log)))
      if (l.find(std::string("Scene \"") + w.story.next + "\"") == std::string::npos) faults.push_back(l);
    EXPECT_EQ(faults, std::vector<std::string>{});
  }
}

// The tutorial just before its exit: what its Scripts have done is in the dump and the trace.
TEST(StoryWalkthroughs, TheTutorialEndsAsItsScriptsSay) {
  const WalkRun r = Walk("Room1", "--seconds 36.9");
  ASSERT_EQ(r.exitCode, 0) << r.log;
  ASSERT_EQ(r.dump.value("scene", std::string()), "Room1");
  EXPECT_EQ(StoredInt(r, "Progress"), 0) << "not left yet";
  EXPECT_TRUE(Events(r, "scene.load").empty());
  const auto* room = DumpObject(r, "MANAGER");
  ASSERT_NE(room, nullptr);
  const auto& f = (*room)["scripts"][0]["fields"];
  EXPECT_TRUE(f.value("Tut1", false));
  EXPECT_TRUE(f.value("Tut2", false));
  EXPECT_TRUE(f.value("ended", false));
  EXPECT_TRUE(f.value("Waiting", false)) << "the robot's second line is 85 s away";
  // The robot, the lift and the microphone have done their part and left the scene or their Script.
  const auto* bot = DumpObject(r, "Props/RobotStand/CellBot");
  ASSERT_NE(bot, nullptr);
  EXPECT_TRUE(!bot->contains("scripts") || (*bot)["scripts"].empty());
  const auto* lift = DumpObject(r, "Props/Elevator");
  ASSERT_NE(lift, nullptr);
  EXPECT_TRUE(!lift->contains("scripts") || (*lift)["scripts"].empty());
  EXPECT_EQ(DumpObject(r, "Props/Handsfree"), nullptr);
  const auto* end = DumpObject(r, "Props/TutorialEnd");
  ASSERT_NE(end, nullptr);
  EXPECT_TRUE(end->value("active", false));
  const auto* mic = DumpObject(r, "RoomCanvas/MicText");
  ASSERT_NE(mic, nullptr);
  EXPECT_EQ((*mic)["widgets"][0].value("text", std::string()),
            "*Taps the mic awkwardly* Hello? Do you hear me? Ok, now. Head to the next room...");
  // The stand went "Next" twice (woken, then knocked out); the lift once.
  int stand = 0, liftNext = 0;
  for (const auto& e : Events(r, "animator.trigger")) {
    stand += e.value("object", std::string()) == "Props/RobotStand" && e.value("trigger", std::string()) == "Next";
    liftNext += e.value("object", std::string()) == "Props/Lift" && e.value("trigger", std::string()) == "Next";
  }
  EXPECT_EQ(stand, 2);
  EXPECT_EQ(liftNext, 1);
  // The robot spoke once on waking; the microphone's voice came with the end of the talk.
  std::multiset<std::string> clips;
  for (const auto& e : Events(r, "sound.play")) clips.insert(e.value("clip", std::string()));
  EXPECT_EQ(clips.count("sounds/voices/room1/robot_wake.ogg"), 1u);
  EXPECT_EQ(clips.count("sounds/voices/room1/mic.ogg"), 1u);
  EXPECT_EQ(clips.count("sounds/voices/room1/robot_bored.ogg"), 0u);
}

// Killed by the training robot, Enter starts the tutorial room again at the robot: the opening
// talk is not heard again, moving and looking count as done, and the player stands a few steps
// from the robot, which wakes with its line and its countdown as the player comes up. A first
// visit plays the room from its start.
TEST(StoryScenes, ARetryAfterTheRobotsKillStartsAtTheRobot) {
  Cellbot::ForgetRetry();
  test::Fixture fx;
  ASSERT_TRUE(fx.World().LoadScene("Room1"));
  fx.Step();
  auto* room = FindObjectOfType<Room1>();
  ASSERT_NE(room, nullptr);
  EXPECT_FALSE(room->retried);
  EXPECT_TRUE(room->Talk->ActiveSelf());
  const Vec3 start = room->Player->Position();
  auto* robot = FindObjectOfType<Cellbot>();
  ASSERT_NE(robot, nullptr);
  room->Player->SetPosition(robot->Object().Position() + Vec3(0, -0.3f, -2.2f));
  fx.StepSeconds(15);
  auto* me = FindObjectOfType<CameraAttack>();
  ASSERT_TRUE(me->Dead) << "the robot strikes after its 14 seconds";
  fx.Input().Press("Submit");
  fx.Step();
  fx.Input().Release("Submit");
  fx.Step(3);
  room = FindObjectOfType<Room1>();
  ASSERT_NE(room, nullptr);
  EXPECT_TRUE(room->retried);
  EXPECT_FALSE(room->Talk->ActiveSelf()) << "the talk is not played again";
  EXPECT_TRUE(room->Tut1);
  EXPECT_TRUE(room->Tut2);
  EXPECT_TRUE(room->Waiting) << "the robot's bored line still comes 85 s later";
  EXPECT_LT(Distance(room->Player->Position(), room->RetryPoint->Position()), 0.5f);
  EXPECT_GT(Distance(room->Player->Position(), start), 4.f);
  robot = FindObjectOfType<Cellbot>();
  EXPECT_FALSE(robot->Neared) << "it wakes as the player comes up, not at once";
  room->Player->SetPosition(robot->Object().Position() + Vec3(0, -0.3f, -2.2f));
  fx.Step();
  EXPECT_TRUE(robot->Neared);
  EXPECT_EQ(robot->CountdownText->text, "Destroy the robot: 14 s");
  // The next start without a new strike plays the room from its beginning.
  fx.World().LoadScene("Room1");
  fx.Step();
  EXPECT_FALSE(FindObjectOfType<Room1>()->retried);
  Cellbot::ForgetRetry();
}

// The start at the robot belongs to the attempt the robot ended: Enter on the death panel (again
// and again) gives it, while leaving for the menu and starting a new game plays the tutorial from
// its talk, as does a retry of a later attempt that the robot did not end.
TEST(StoryScenes, OnlyARetryOfTheRobotsAttemptStartsAtTheRobot) {
  struct Case {
    const char* name;
    std::vector<std::string> wayBack;  // scenes loaded after the kill; "retry" is Enter on the panel
    bool atRobot;
  } cases[] = {
      {"Enter on the death panel", {"retry"}, true},
      {"a second Enter after a second kill", {"retry", "kill", "retry"}, true},
      {"the main menu, then New Game", {"MainMenu", "Room1"}, false},
      {"Enter, then the menu and New Game", {"retry", "MainMenu", "Room1"}, false},
      {"a new game, then a retry of an attempt the robot did not end", {"MainMenu", "Room1", "die", "retry"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cellbot::ForgetRetry();
    test::Fixture fx;
    ASSERT_TRUE(fx.World().LoadScene("Room1"));
    fx.Step();
    auto killedByTheRobot = [&] {
      auto* room = FindObjectOfType<Room1>();
      auto* robot = FindObjectOfType<Cellbot>();
      ASSERT_TRUE(room && robot);
      room->Player->SetPosition(robot->Object().Position() + Vec3(0, -0.3f, -2.2f));
      fx.StepSeconds(15);
      ASSERT_TRUE(FindObjectOfType<CameraAttack>()->Dead);
    };
    killedByTheRobot();
    for (const std::string& step : c.wayBack) {
      if (step == "retry") {
        fx.Input().Press("Submit");
        fx.Step();
        fx.Input().Release("Submit");
        fx.Step(3);
      } else if (step == "kill") {
        killedByTheRobot();
      } else if (step == "die") {
        FindObjectOfType<CameraAttack>()->Hit(500);
        fx.Step();
      } else {
        fx.World().RequestSceneLoad(step);
        fx.Step(3);
      }
    }
    auto* room = FindObjectOfType<Room1>();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->retried, c.atRobot);
    EXPECT_EQ(room->Talk->ActiveSelf(), !c.atRobot);
    EXPECT_EQ(Distance(room->Player->Position(), room->RetryPoint->Position()) < 0.5f, c.atRobot);
  }
  Cellbot::ForgetRetry();
}

}  // namespace
}  // namespace zk
