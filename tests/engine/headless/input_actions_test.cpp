// Input-script actions in a world: objects addressed by name, path and occurrence, and the
// frame-0 actions running after the scene's start hooks.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/object_address.h"
#include "engine/headless/input_script.h"
#include "engine/core/world.h"

namespace zk::engine {
namespace {

// Starts at 100; "Set" replaces the value.
class Counter : public Script {
  ZK_SCRIPT(Counter)
 public:
  // Three states can be told apart: -1 means Start has not run, 100 means it has, and anything
  // else came from Set.
  int value = -1;
  void Start() override { value = 100; }
  void Set(int v) { value = v; }
  // The name given to Op is the one that a script's "call" line and a button's onClick entry use
  // to reach Set.
  void Describe(Describer& d) override {
    d.Runtime("value", value);
    d.Op("Set", &Counter::Set);
  }
};

// Parses the script first and hands it to the world as its input device. Tests add their objects
// afterwards but before the first step, so that the actions of frame 0 can find them.
struct ActionWorld {
  std::shared_ptr<InputScript> script = std::make_shared<InputScript>();
  std::unique_ptr<World> world;
  explicit ActionWorld(const std::string& text) {
    std::string error;
    EXPECT_TRUE(script->Parse(text, 1.0 / 60.0, error)) << error;
    Devices dev;
    dev.input = script;
    world = std::make_unique<World>(WorldConfig{}, dev);
  }
  SceneObject* Make(const std::string& name, SceneObject* parent = nullptr) { return world->CreateObject(name, parent); }
};

TEST(InputActions, AFrameZeroCallFindsTheScriptsStarted) {
  ActionWorld w("0 call Box Set 7\n");
  Counter* c = w.world->AddComponent<Counter>(*w.Make("Box"));
  w.world->Step(1.0 / 60.0);
  // In the other order Start would have overwritten the 7 with 100.
  EXPECT_EQ(c->value, 7) << "the start hook ran first, the call after it";
}

TEST(InputActions, ObjectsAreFoundByNamePathAndOccurrence) {
  // An empty script is valid; this test needs the world just for its objects.
  ActionWorld w("");
  SceneObject* canvas = w.Make("Canvas");
  SceneObject* menu = w.Make("Pause Menu", canvas);
  SceneObject* resume = w.Make("Resume Button", menu);
  SceneObject* otherMenu = w.Make("Pause Menu");  // a root of the same name, without the button
  SceneObject* ads = w.Make("ADS");
  SceneObject* close1 = w.Make("CloseButton", ads);
  SceneObject* close2 = w.Make("CloseButton", w.Make("Ad", ads));
  SceneObject* close3 = w.Make("CloseButton");
  SceneObject* odd = w.Make("Ad#1/odd");  // its own name has the marks in it
  struct Case {
    const char* address;
    SceneObject* expected;
  };
  // Occurrences count from 1, so a bare name means the same as "#1". A path must name each level
  // without a gap: "Canvas/Resume Button" leaves out the menu and finds nothing, and neither does
  // an empty part between two slashes.
  const Case cases[] = {
      {"Resume Button", resume},
      {"Canvas/Pause Menu/Resume Button", resume},
      {"Pause Menu/Resume Button", resume},  // no root of that name has it: starts anywhere
      {"Pause Menu", menu},
      {"Pause Menu#2", otherMenu},
      {"CloseButton", close1},
      {"CloseButton#1", close1},
      {"CloseButton#2", close2},
      {"CloseButton#3", close3},
      {"ADS/CloseButton", close1},
      {"ADS/Ad/CloseButton", close2},
      {"Ad#1/odd", odd},
      {"CloseButton#4", nullptr},
      {"Canvas/Resume Button", nullptr},
      {"Nobody", nullptr},
      {"Canvas//Resume Button", nullptr},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(FindByAddress(*w.world, c.address, &why), c.expected) << c.address;
    // A miss must give its reason as well as null.
    if (!c.expected) {
      EXPECT_FALSE(why.empty()) << c.address;
    }
  }
  EXPECT_EQ(ObjectPath(*close2), "ADS/Ad/CloseButton");
  // A destroyed object no longer counts.
  w.world->Destroy(close1);
  // With the first CloseButton gone the others move up by one, so the former "#3" now answers to
  // "#2".
  EXPECT_EQ(FindByAddress(*w.world, "CloseButton#2"), close3);
}

TEST(InputActions, APathedClickReachesItsButtonAndAMissReportsTheLine) {
  ActionWorld w("1 click \"Canvas/Panel/OK\"\n2 click \"Canvas/Panel/Cancel\"\n3 use Lever#2\n");
  SceneObject* panel = w.Make("Panel", w.Make("Canvas"));
  SceneObject* ok = w.Make("OK", panel);
  Button* button = w.world->AddComponent<Button>(*ok);
  Counter* target = w.world->AddComponent<Counter>(*w.Make("Target"));
  button->onClick.push_back({Ref<SceneObject>(&target->Object()), "Set", OpArg{5.0}});
  // Four steps run frames 0 to 3, enough to reach the last line of the script.
  w.world->StepFrames(4);
  EXPECT_EQ(target->value, 5);
  const auto& log = w.world->LogLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "Input script line 2: no object at \"Canvas/Panel/Cancel\""), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "Input script line 3: no object at \"Lever#2\""), log.end());
}

}  // namespace
}  // namespace zk::engine
