// The key room as the game ships it: the scene and its templates loaded from the asset folder,
// its parts where the Scripts look for them, and its walkthrough played to the exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/world.h"
#include "engine/headless/input_script.h"
#include "enemies/morvex.h"
#include "levels/room4.h"
#include "player/camera_attack.h"
#include "tests/support/fixture.h"
#include <nlohmann/json.hpp>

#include "tests/levels/walk_in_process.h"
#include "tests/support/asset_refs.h"

namespace zk {
namespace {

const std::string kDemo = std::string(ZARNIK_ASSETS_DIR) + "/demo/Room4.input";
constexpr int kScreenBreakerId = 109959;

TEST(KeyRoomScene, LoadsWithFourKeyCarriersIndicatorsAndASpawnerReadyBehindTheDoor) {
  test::Walkthrough w("Room4", kDemo);
  ASSERT_TRUE(w.Loaded()) << w.Error();
  w.World().StepFrames(120, 1.0 / 60.0);
  EXPECT_EQ(w.Faults(), "");
  Room4* room = w.World().FindWithTag("MANAGER")->GetComponent<Room4>();
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->NextLevel, "Room5");
  EXPECT_EQ(room->NextLevelInt, 5);
  EXPECT_EQ(room->Keys.size(), 4u);
  for (const auto& k : room->Keys) EXPECT_FALSE(k->ActiveSelf());
  EXPECT_EQ(room->KeysText->text, "Keys: 0/4");
  EXPECT_GE(room->BGMusics.size(), 3u);
  EXPECT_EQ(room->table.DownloadButton.size(), 4u);
  EXPECT_FALSE(room->done) << "nothing may enter the room's trigger before the player";
  EXPECT_EQ(room->spawner.ADSParent->ChildCount(), 0);
  int carriers = 0;
  for (SceneObject* o : w.World().FindByName("KeyCarriers")->Children()) {
    Morvex* m = o->GetComponent<Morvex>();
    ASSERT_NE(m, nullptr) << o->Name();
    EXPECT_FALSE(m->HPKit || m->AmmoKit) << o->Name() << " must carry a key, not a kit";
    ++carriers;
  }
  EXPECT_EQ(carriers, 4);
  // Every "AddKey" counts as a key: no download fake of the room may send one.
  auto sendsNoKey = [&](const TemplateRef& t) {
    Vec3 far{0, -50, 0};
    SceneObject* copy = w.World().Instantiate(t, nullptr, &far, nullptr);
    ASSERT_NE(copy, nullptr) << t.name;
    EXPECT_EQ(copy->FindChild("UI") ? copy->FindChild("UI")->FindChild("CloseButton") : nullptr, nullptr)
        << t.name << " has a close button, whose hits would count as keys";
    if (Morvex* m = copy->GetComponent<Morvex>()) {
      EXPECT_TRUE(m->HPKit || m->AmmoKit) << t.name;
    }
  };
  for (const TemplateRef& t : room->table.DownloadButton) sendsNoKey(t);
  for (const TemplateRef* t : {&room->table.DownloadNowFakeBTN, &room->table.DownloadNowFakeTXT,
                               &room->table.SecureDownloadFakeTXT, &room->table.SecureDownloadFakeBTN,
                               &room->table.FastDownloadFakeBTN, &room->table.FastDownloadFakeTXT,
                               &room->table.DownloadFakeBTN, &room->table.DownloadFakeTXT})
    sendsNoKey(*t);
}

// Every picture, sound and animation controller the key room and the hall name is there.
// The door, the kiosks and the exit gate are struck by shots and punches like any wall: they
// stop the ray and take the mark, and no "Hit" goes looking for a receiver on them.
TEST(KeyRoomScene, ShotsAtTheDoorTheKiosksAndTheExitGateLeaveNoUnansweredHit) {
  for (const char* target : {"Door", "Kiosk_1", "Kiosk_2", "ExitGate"}) {
    SCOPED_TRACE(target);
    test::Fixture fx;
    ASSERT_TRUE(fx.World().LoadScene("Room4"));
    fx.Step(2);
    SceneObject* o = fx.World().FindByName(target);
    ASSERT_NE(o, nullptr);
    auto* player = FindObjectOfType<CameraAttack>();
    ASSERT_NE(player, nullptr);
    SceneObject* body = fx.World().FindWithTag("Player");
    const Vec3 aim = o->Position() + Vec3(0, 1.4f, 0);
    // Two units in front of it, on the room's side, looking at its middle.
    const Vec3 side = glm::normalize(Vec3(-aim.x, 0, -aim.z) + Vec3(0.001f, 0, 0));
    body->SetPosition(aim + side * 2.0f + Vec3(0, 0.92f - aim.y, 0));
    fx.Step(1);
    SceneObject* cam = fx.World().FindWithTag("MainCamera");
    cam->LookAt(aim);
    const std::size_t before = fx.World().LogLines().size();
    RayHit hit;
    ASSERT_TRUE(Physics::Raycast(cam->Position(), cam->Forward(), 5, player->Shootables, hit));
    ASSERT_TRUE(hit.object == o || hit.object->Parent() == o) << "the ray ends on " << hit.object->Name();
    fx.Input().Press("Shoot");
    fx.Step(1);
    fx.Input().Release("Shoot");
    fx.StepSeconds(1.5);
    for (std::size_t i = before; i < fx.World().LogLines().size(); ++i)
      EXPECT_EQ(fx.World().LogLines()[i].find("no receiver"), std::string::npos) << fx.World().LogLines()[i];
    EXPECT_LT(player->ammo, 10) << "the shot was fired";
  }
}

// A player who walks in and stands still is pressed by the downloads' crowd towards the door he
// came through; once it has shut behind him it holds, and he is never shoved out to the corridor.
// The input is the story bot's still player on a seed where the crowd once pushed him through the
// shut door and left him outside, out of every ad's reach.
TEST(KeyRoomScene, TheCrowdNeverShovesTheStandingPlayerOutThroughTheShutDoor) {
  auto input = std::make_shared<engine::InputScript>();
  std::string error;
  ASSERT_TRUE(input->Load(std::string(ZARNIK_ASSETS_DIR) + "/../tests/levels/room4_standing_seed6.input", 1.0 / 60.0, error))
      << error;
  engine::WorldConfig cfg;
  cfg.assetsDir = ZARNIK_ASSETS_DIR;
  cfg.seed = 6;
  cfg.dataDir = "/tmp/zarnik-walkthrough-unused";
  engine::Devices dev;
  dev.input = input;
  engine::World world(cfg, dev);
  ASSERT_TRUE(world.LoadScene("Room4"));
  const float door = world.FindByName("Door")->Position().x;
  Room4* room = world.FindWithTag("MANAGER")->GetComponent<Room4>();
  CameraAttack* me = nullptr;
  float furthest = -1e9f;
  for (int i = 0; i < 90 * 60 && !(me && me->Dead); ++i) {
    world.Step(1.0 / 60.0);
    if (!me) me = FindObjectOfType<CameraAttack>();
    if (room->done) furthest = std::max(furthest, world.FindWithTag("Player") ? world.FindWithTag("Player")->Position().x : furthest);
  }
  ASSERT_TRUE(room->done) << "the door shut behind the player";
  EXPECT_GT(furthest, door - 1.5f) << "the crowd pressed the player against the door";
  EXPECT_LT(furthest, door) << "pushed out through the shut door";
  EXPECT_TRUE(me && me->Dead) << "inside, the crowd reaches the standing player";
}

TEST(KeyRoomScene, EveryPictureSoundAndControllerOfBothScenesExists) {
  namespace fs = std::filesystem;
  const fs::path assets = ZARNIK_ASSETS_DIR;
  int checked = 0;
  for (const char* scene : {"Room4", "Hall"}) {
    checked += test::ExpectNamedFilesExist(assets / "scenes" / (std::string(scene) + ".json"), true);
  }
  EXPECT_GT(checked, 60);
}

TEST(KeyRoomScene, WalkthroughClaimsFourKeysStrikesTheScreenAndLeavesForRoom5) {
  test::Walkthrough w("Room4", kDemo);
  ASSERT_TRUE(w.Loaded()) << w.Error();
  Room4* room = w.World().FindWithTag("MANAGER")->GetComponent<Room4>();
  std::string keysText, mainText;
  bool alive = true;
  // Watch the room until it is left (the objects go with the scene).
  const std::string next = [&] {
    for (int f = 0; f < 3000; ++f) {
      w.World().Step(1.0 / 60.0);
      if (SceneObject* cam = w.World().FindWithTag("MainCamera")) alive = alive && cam->Name() != "Dead";
      if (w.World().SceneName() != "Room4" || w.LogCount("was not loaded") > 0) break;
      keysText = room->KeysText->text;
      mainText = room->MainText->text;
    }
    return w.World().SceneName() != "Room4" ? w.World().SceneName() : std::string(w.LogCount("\"Room5\" was not loaded") ? "Room5" : "");
  }();
  EXPECT_EQ(next, "Room5");
  EXPECT_TRUE(alive) << "the walk must survive the downloads";
  EXPECT_EQ(keysText, "Keys: 4/4");
  EXPECT_EQ(mainText, "All Keys collected! Go to the next Room!!!");
  EXPECT_EQ(SettingsStore::GetInt("Progress"), 5);
  EXPECT_EQ(SettingsStore::GetInt("SCREENBreaker"), 1);
  EXPECT_EQ(w.Requests("trophy", kScreenBreakerId), 1);
  EXPECT_EQ(SettingsStore::GetInt("DeadForDownloads"), 0);
  EXPECT_EQ(w.Faults(), "");
}

// The same walk by the game's own headless runner, as a player's machine would run it: the
// trace shows the keys coming in, the fourth key's line, the screen's trophy and the next room.
TEST(KeyRoomScene, HeadlessRunnerPlaysTheWalkthroughToTheExit) {
  const test::WalkRun r = test::Walk("Room4", "--service succeed");
  ASSERT_EQ(r.exitCode, 0) << r.log;
  EXPECT_EQ(r.log.find("Input script line"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("Error"), std::string::npos) << r.log;
  ASSERT_FALSE(test::ScenesAsked(r).empty()) << r.log;
  EXPECT_EQ(test::ScenesAsked(r).front(), "Room5");
  EXPECT_EQ(test::StoredInt(r, "Progress"), 5);
  EXPECT_EQ(test::StoredInt(r, "SCREENBreaker"), 1);
  EXPECT_EQ(test::StoredInt(r, "JustLikeReality"), 0);
  EXPECT_EQ(test::TrophyCalls(r, kScreenBreakerId), 1);
  // The trophy is named when it is earned, then the service's answer follows.
  EXPECT_EQ(test::Notices(r), (std::vector<std::string>{"Trophy unlocked: Screen Breaker",
                                                        "Your achievement has been uploaded successfully!"}));
  // The door opens as the player comes up, shuts once the player is in, and the music starts
  // then; four gifts are handed out, and the fourth key's line is spoken once.
  int enough = 0, shows = 0, gifts = 0, music = 0;
  double opened = -1, closed = -1;
  for (const auto& e : test::InScene(r)) {
    const std::string event = e.value("event", ""), clip = e.value("clip", "");
    enough += event == "sound.play" && clip == "sounds/voices/room4/enough.ogg";
    gifts += event == "sound.play" && clip == "sounds/keyroom/gift.ogg";
    music += event == "sound.play" && clip.rfind("sounds/keyroom/music_", 0) == 0 && e.value("loop", false);
    shows += event == "animator.trigger" && e.value("trigger", "") == "Show";
    if (event == "animator.trigger" && e.value("object", "") == "Door") {
      if (e.value("trigger", "") == "Open") opened = e.value("time", -1.0);
      if (e.value("trigger", "") == "Close") closed = e.value("time", -1.0);
    }
  }
  EXPECT_GT(opened, 0);
  EXPECT_GT(closed, opened);
  EXPECT_EQ(music, 1);
  EXPECT_EQ(gifts, 4);
  EXPECT_EQ(enough, 1);
  EXPECT_EQ(shows, 1);
}

}  // namespace
}  // namespace zk
