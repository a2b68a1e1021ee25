// Scenes that reload while they play: a changed file merges into the running scene (what stays
// keeps its state, new objects appear, removed ones go, the player stays where it is, references
// follow rebuilt objects), a changed template rebuilds what uses it, and a faulty file is told
// in a notice while the old scene plays on.
#include "engine/core/scene_watcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/scene_loader.h"
#include "menus/panel_switch.h"
#include "tests/support/fixture.h"
#include "tests/support/temp_assets.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

// The room as first written, with the parts a reload may change filled in.
std::string Room(const std::string& crate, const std::string& extra, bool withMover = true,
                 const std::string& start = "[0, 0.92, 0]") {
  return R"({"objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "scale": [40, 1, 40], "components": [{"type": "BoxCollider"}]},
    {"name": "FPSController", "tag": "Player", "position": )" + start + R"(,
     "children": [{"name": "PlayerCamera", "tag": "MainCamera", "position": [0, 0.7, 0]}]},
    {"name": "Crate", "position": )" + crate + R"(, "components": [{"type": "BoxCollider"}]},
    {"name": "Switch", "components": [{"type": "PanelSwitch", "Panel": "Crate"}]},
    {"name": "Kits", "children": [{"template": "Kit", "name": "Kit_1", "position": [3, 0, 0]}]})" +
         std::string(withMover ? R"(,
    {"name": "Mover", "position": [1, 0, 1], "components": [{"type": "MessageRecorder"}]})" : "") +
         extra + "\n]}\n";
}

struct Watched {
  test::TempAssets assets;
  test::Fixture fx{Options()};
  engine::SceneWatcher watcher{fx.World()};

  test::FixtureOptions Options() {
    assets.Write("templates/Kit.json", R"({"name": "Kit", "scale": [1, 1, 1]})");
    assets.Write("scenes/Room.json", Room("[5, 0, 5]", ""));
    test::FixtureOptions o;
    o.assetsDir = assets.Path();
    return o;
  }
  Watched() {
    EXPECT_TRUE(fx.World().LoadScene("Room"));
    fx.Step();
    watcher.Poll();  // takes note of the files
  }
  // Writes a file and makes sure its change time moves on (file systems count coarsely).
  void Rewrite(const std::string& rel, const std::string& text) {
    const fs::path p = assets.dir / rel;
    const auto before = fs::last_write_time(p);
    assets.Write(rel, text);
    fs::last_write_time(p, before + std::chrono::seconds(2));
  }
  SceneObject* Find(const std::string& name) { return fx.World().FindByName(name); }
};

TEST(SceneWatcher, AChangedFileMergesIntoTheRunningScene) {
  Watched w;
  SceneObject* mover = w.Find("Mover");
  SceneObject* kit = w.Find("Kit_1");
  SceneObject* crate = w.Find("Crate");
  SceneObject* body = w.Find("FPSController");
  ASSERT_TRUE(mover && kit && crate && body);
  // Play a little: the player walks off, the kit is moved by the game, the mover hears a message.
  body->SetPosition({7, 0.92f, 7});
  kit->SetPosition({3, 0, 2});
  w.fx.World().SendMessage(mover, "AddKey", OpArg(5.0));
  EXPECT_FALSE(w.watcher.LookNow()) << "nothing changed on disk";

  // The level maker moves the crate, adds a second one and the player's start, removes the mover.
  w.Rewrite("scenes/Room.json", Room("[9, 0, 5]", R"(,
    {"name": "Crate_2", "position": [-4, 0, 2], "components": [{"type": "BoxCollider"}]})",
                                      false, "[2, 0.92, 2]"));
  ASSERT_TRUE(w.watcher.LookNow());
  w.fx.Step();
  EXPECT_EQ(w.watcher.LastMerge().added, 1);
  EXPECT_EQ(w.watcher.LastMerge().removed, 1);
  EXPECT_EQ(w.watcher.LastMerge().rebuilt, 1);

  EXPECT_EQ(w.Find("Mover"), nullptr) << "removed from the file: gone";
  ASSERT_NE(w.Find("Crate_2"), nullptr) << "added to the file: there";
  EXPECT_EQ(w.Find("Crate_2")->Position(), Vec3(-4, 0, 2));
  ASSERT_NE(w.Find("Crate"), nullptr);
  EXPECT_EQ(w.Find("Crate")->Position(), Vec3(9, 0, 5)) << "its description changed: built anew";
  EXPECT_EQ(w.Find("Kit_1"), kit) << "unchanged: the same object, with its state";
  EXPECT_EQ(kit->Position(), Vec3(3, 0, 2));
  EXPECT_EQ(w.Find("FPSController"), body) << "the player is never rebuilt";
  EXPECT_EQ(body->Position(), Vec3(7, 0.92f, 7)) << "and keeps where it walked to";
  // A reference to the rebuilt crate follows it.
  auto* sw = w.Find("Switch")->GetComponent<PanelSwitch>();
  ASSERT_NE(sw, nullptr);
  EXPECT_EQ(sw->Panel.Get(), w.Find("Crate"));
  // Exactly one of each: the side build is gone.
  int crates = 0;
  for (SceneObject* o : w.fx.World().Objects()) crates += o->Name() == "Crate" && !o->IsDestroyed();
  EXPECT_EQ(crates, 1);
  EXPECT_FALSE(w.fx.World().Notices().Queued().empty());
  EXPECT_EQ(w.fx.World().Notices().Queued().back().text, "Scene reloaded: 1 new, 1 gone, 1 rebuilt");
}

TEST(SceneWatcher, AChangedTemplateRebuildsWhatIsBuiltFromIt) {
  Watched w;
  SceneObject* kit = w.Find("Kit_1");
  SceneObject* crate = w.Find("Crate");
  w.Rewrite("templates/Kit.json", R"({"name": "Kit", "scale": [2, 2, 2]})");
  ASSERT_TRUE(w.watcher.LookNow());
  w.fx.Step();
  ASSERT_NE(w.Find("Kit_1"), nullptr);
  EXPECT_NE(w.Find("Kit_1"), kit);
  EXPECT_EQ(w.Find("Kit_1")->LocalScale(), Vec3(2, 2, 2));
  EXPECT_EQ(w.Find("Kit_1")->Parent(), w.Find("Kits"));
  EXPECT_EQ(w.Find("Crate"), crate) << "what does not use the template stays";
  EXPECT_EQ(w.watcher.LastMerge().rebuilt, 1);
}

TEST(SceneWatcher, AFaultyFileIsToldAndTheOldScenePlaysOn) {
  const struct {
    const char* file;
    const char* text;
    const char* told;
  } cases[] = {
      {"scenes/Room.json", "{\"objects\": [ {\"name\": ", "is not valid JSON"},
      {"scenes/Room.json", R"({"objects": [{"name": "Crate", "position": "far"}]})", "Crate"},
      {"templates/Kit.json", R"({"name": "Kit", "components": [{"type": "NoSuchThing"}]})", "NoSuchThing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Watched w;
    SceneObject* crate = w.Find("Crate");
    SceneObject* kit = w.Find("Kit_1");
    const std::size_t objects = w.fx.World().Objects().size();
    w.Rewrite(c.file, c.text);
    ASSERT_TRUE(w.watcher.LookNow());
    w.fx.Step();
    EXPECT_EQ(w.Find("Crate"), crate);
    EXPECT_EQ(w.Find("Kit_1"), kit);
    EXPECT_EQ(w.fx.World().Objects().size(), objects) << "nothing built, nothing lost";
    ASSERT_FALSE(w.fx.World().Notices().Queued().empty());
    const std::string notice = w.fx.World().Notices().Queued().back().text;
    EXPECT_EQ(notice.rfind("The scene was not reloaded: ", 0), 0u) << notice;
    EXPECT_NE(notice.find(c.told), std::string::npos) << notice;
    EXPECT_FALSE(w.watcher.LookNow()) << "told once, until the file changes again";
    // The template in use is still the old one: a new copy comes out as before.
    std::string error;
    SceneObject* copy = w.fx.World().Loader().BuildTemplate("Kit", nullptr, error);
    ASSERT_NE(copy, nullptr) << error;
    EXPECT_EQ(copy->LocalScale(), Vec3(1, 1, 1));
  }
}

}  // namespace
}  // namespace zk
