// The key room as the game ships it: the scene and its templates loaded from the asset folder,
// its parts where the Scripts look for them, and its walkthrough played to the exit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "enemies/morvex.h"
#include "levels/room4.h"
#include <nlohmann/json.hpp>

#include "tests/levels/walkthrough.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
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

// The same walk by the game's own headless runner, as a player's machine would run it.
TEST(KeyRoomScene, HeadlessRunnerPlaysTheWalkthroughToTheExit) {
  char tmpl[] = "/tmp/zarnik-room4-XXXXXX";
  const fs::path dir = ::mkdtemp(tmpl);
  const std::string cmd = std::string("\"") + ZARNIK_BINARY + "\" --headless --scene Room4 --data-dir \"" +
                          (dir / "data").string() + "\" --log \"" + (dir / "log.txt").string() + "\" --dump \"" +
                          (dir / "dump.json").string() + "\" --input \"" +
                          kDemo + "\" > /dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::stringstream log, settings, dump;
  log << std::ifstream(dir / "log.txt").rdbuf();
  dump << std::ifstream(dir / "dump.json").rdbuf();
  settings << std::ifstream(dir / "data" / "settings.json").rdbuf();
  fs::remove_all(dir);
  EXPECT_EQ(log.str().find("Input script line"), std::string::npos) << log.str();
  EXPECT_EQ(log.str().find("Error"), std::string::npos) << log.str();
  // Room5 comes with another part of the story; until it is there the runner says it is missing.
  const bool movedOn = nlohmann::json::parse(dump.str()).value("scene", "") == "Room5" ||
                       log.str().find("Scene \"Room5\" was not loaded") != std::string::npos;
  EXPECT_TRUE(movedOn) << log.str();
  const nlohmann::json stored = nlohmann::json::parse(settings.str());
  EXPECT_EQ(stored.value("Progress", 0), 5) << settings.str();
  EXPECT_EQ(stored.value("SCREENBreaker", 0), 1) << settings.str();
}

}  // namespace
}  // namespace zk
