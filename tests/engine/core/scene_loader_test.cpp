// Scene and template files: fields bound by name, references, and one clear error per fault.
#include <gtest/gtest.h>

#include "engine/core/scene_loader.h"
#include "tests/support/fixture.h"
#include "tests/support/temp_assets.h"

namespace zk {
namespace {

// Has a field of each kind these tests bind from a file: numbers, a switch, text, a layer mask,
// references to an object and to a component, lists and a template. The scene files below set them
// by the names given in Describe.
class Holder : public Script {
  ZK_SCRIPT(Holder)
 public:
  int HP = 0;
  float CoolDownTime = 0;
  bool Spawned = false;
  std::string ThisScene;
  LayerMask Shootables;
  Ref<SceneObject> Player;
  Ref<AudioSource> Source;
  std::vector<Ref<SceneObject>> Points;
  TemplateRef Prefab;
  std::vector<ClipRef> Sounds;
  int counter = 0;
  // The quoted name is the key a scene file uses, and the member beside it receives the value.
  // PerScene fields may be set from a file. A Runtime field is known by name but refused there
  // with an error of its own, which the "run-time field" case below checks.
  void Describe(Describer& d) override {
    d.PerScene("HP", HP);
    d.PerScene("CoolDownTime", CoolDownTime);
    d.PerScene("Spawned", Spawned);
    d.PerScene("ThisScene", ThisScene);
    d.PerScene("Shootables", Shootables);
    d.PerScene("Player", Player);
    d.PerScene("Source", Source);
    d.PerScene("Points", Points);
    d.PerScene("Prefab", Prefab);
    d.PerScene("Sounds", Sounds);
    d.Runtime("counter", counter);
  }
};
// Lets a file's "type": "Holder" find this class by its name. A type nobody registered is a fault,
// as the "unknown Script" case shows.
ZK_REGISTER_SCRIPT(Holder)

using test::TempAssets;

TEST(SceneLoader, BindsFieldsReferencesAndTemplates) {
  TempAssets assets;
  // The template has a position of its own, one unit up. PlacedKit in the scene replaces both name
  // and position, while the copy made at the end of the test keeps them.
  assets.Write("templates/Kit.json", R"({"name": "Kit", "position": [0, 1, 0],
      "components": [{"type": "BoxCollider", "isTrigger": true}],
      "children": [{"name": "Glow"}]})");
  assets.Write("scenes/Test.json", R"({"objects": [
      {"name": "FPSController", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0]},
      {"name": "Speaker", "components": [{"type": "AudioSource", "loop": true}]},
      {"name": "P1"}, {"name": "P2", "active": false},
      {"name": "Manager", "tag": "MANAGER", "components": [{"type": "Holder", "HP": 7,
        "CoolDownTime": 1.5, "Spawned": true, "ThisScene": "Test", "Shootables": ["Default", "Enemy"],
        "Player": "FPSController", "Source": "Speaker", "Points": ["P1", "P2"], "Prefab": "Kit",
        "Sounds": ["sounds/a.wav", "sounds/b.wav"]}]},
      {"template": "Kit", "name": "PlacedKit", "position": [5, 0, 0]}]})");
  // The temporary assets are declared before the fixture and so are destroyed after it, which
  // keeps them in place for as long as the world exists.
  test::Fixture fx({.assetsDir = assets.Path()});
  ASSERT_TRUE(fx.World().LoadScene("Test"));
  auto* h = FindWithTag("MANAGER")->GetComponent<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->HP, 7);
  EXPECT_FLOAT_EQ(h->CoolDownTime, 1.5f);
  EXPECT_TRUE(h->Spawned);
  EXPECT_EQ(h->ThisScene, "Test");
  // Layer names turn into bits of a mask, one per layer: "Default" is layer 0 and so bit 0, and
  // "Enemy" sets the bit of its own layer number.
  EXPECT_EQ(h->Shootables.bits, (1u << 0) | (1u << Physics::LayerFromName("Enemy")));
  EXPECT_EQ(h->Player->Name(), "FPSController");
  // The file names an object, but the field wants a component, so the loader has to look up the
  // AudioSource on that object.
  EXPECT_EQ(&h->Source->Object(), FindByName("Speaker"));
  ASSERT_EQ(h->Points.size(), 2u);
  // P2 is switched off in the file, and a reference to it must resolve all the same.
  EXPECT_FALSE(h->Points[1]->ActiveSelf());
  EXPECT_EQ(h->Prefab.name, "Kit");
  EXPECT_EQ(h->Sounds[1].path, "sounds/b.wav");
  SceneObject* placed = FindByName("PlacedKit");
  ASSERT_NE(placed, nullptr);
  // The one child is Glow, which only the template mentions: a placed copy brings the template's
  // children along.
  EXPECT_EQ(placed->ChildCount(), 1);
  EXPECT_FLOAT_EQ(placed->Position().x, 5);
  ASSERT_NE(placed->GetComponent<BoxCollider>(), nullptr);
  EXPECT_TRUE(placed->GetComponent<BoxCollider>()->IsTrigger());

  // A copy as a child of a container keeps the template's own local values.
  SceneObject* box = fx.Object("Box", nullptr, {10, 0, 0});
  // The template's local position (0, 1, 0) is kept under a parent at (10, 0, 0), so the copy
  // stands at (10, 1, 0) in the world.
  SceneObject* copy = Instantiate(TemplateRef{"Kit"}, box);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Parent(), box);
  EXPECT_FLOAT_EQ(copy->Position().x, 10);
  EXPECT_FLOAT_EQ(copy->Position().y, 1);
}

// A template copy's "set" reaches a descendant's component by its path, with references to the
// scene's own objects; a path to no child is a clear error.
TEST(SceneLoader, SetReachesAComponentOfATemplatesChildByPath) {
  TempAssets assets;
  assets.Write("templates/Rig.json", R"({"name": "Rig", "children": [
      {"name": "Body", "children": [{"name": "Eye", "components": [{"type": "Holder", "HP": 1, "ThisScene": "Any"}]}]},
      {"name": "Panel", "components": [{"type": "Holder", "HP": 2}]}]})");
  // In a "set" key the last part is the component's type and the parts before it are names of
  // children, starting below the copy's root. "Body/Eye/Holder" is thus the Holder on Eye, inside
  // Body. The root's own name is not part of the path, so renaming the copy to PlayerRig changes
  // nothing.
  assets.Write("scenes/Test.json", R"({"objects": [
      {"name": "Target"},
      {"template": "Rig", "name": "PlayerRig", "set": {
        "Body/Eye/Holder": {"ThisScene": "Test", "Player": "Target"}, "Panel/Holder": {"HP": 9}}}]})");
  // Body exists but has no child Nose, so the path breaks off in the middle.
  assets.Write("scenes/Bad.json", R"({"objects": [{"template": "Rig", "set": {"Body/Nose/Holder": {"HP": 3}}}]})");
  test::Fixture fx({.assetsDir = assets.Path()});
  ASSERT_TRUE(fx.World().LoadScene("Test"));
  auto* eye = FindByName("Eye")->GetComponent<Holder>();
  EXPECT_EQ(eye->ThisScene, "Test");
  EXPECT_EQ(eye->HP, 1) << "fields the copy does not set keep the template's values";
  EXPECT_EQ(eye->Player.Get(), FindByName("Target"));
  EXPECT_EQ(FindByName("Panel")->GetComponent<Holder>()->HP, 9);
  std::string error;
  EXPECT_FALSE(fx.World().LoadScene("Bad", &error));
  // The error must quote the whole path as written, so that the entry can be found in the file.
  EXPECT_NE(error.find("Body/Nose/Holder"), std::string::npos) << error;
}

// "set" switches a part of a template copy on or off by its path; any other value for a part
// is refused with the file and the path named.
TEST(SceneLoader, SetSwitchesAPartOfATemplateCopyOnOrOff) {
  TempAssets assets;
  assets.Write("templates/Hud.json", R"({"name": "Hud", "children": [
      {"name": "Icons", "children": [{"name": "Icon_0"}, {"name": "Icon_1"}]},
      {"name": "Hidden", "active": false}]})");
  // Here a path ends at an object and not at a component, and "active" is what it sets. One part
  // goes from on to off and the other from off to on, so both directions are covered.
  assets.Write("scenes/Test.json", R"({"objects": [{"template": "Hud", "set": {
      "Icons/Icon_1": {"active": false}, "Hidden": {"active": true}}}]})");
  test::Fixture fx({.assetsDir = assets.Path()});
  ASSERT_TRUE(fx.World().LoadScene("Test"));
  // The sibling that "set" does not mention keeps the template's state.
  EXPECT_TRUE(FindByName("Icon_0")->ActiveSelf());
  EXPECT_FALSE(FindByName("Icon_1")->ActiveSelf());
  EXPECT_TRUE(FindByName("Hidden")->ActiveSelf());
  struct Bad {
    const char* set;
    const char* mentions;
  };
  // Each entry is the JSON put in as the value of "set", with a piece of the message it must
  // cause: a value of the wrong type, an extra key beside "active", and a path to no child.
  const Bad bad[] = {
      {R"({"Icons/Icon_1": {"active": "no"}})", "must be true or false"},
      {R"({"Icons/Icon_1": {"active": false, "HP": 3}})", "takes only"},
      {R"({"Icons/Icon_7": {"active": false}})", "Icons/Icon_7"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.set);
    // Rewrites the same file for each case while one world keeps running. The loader must read it
    // afresh every time, or a later case would get the message of an earlier one.
    assets.Write("scenes/Bad.json", std::string(R"({"objects": [{"template": "Hud", "set": )") + b.set + "}]}");
    std::string error;
    EXPECT_FALSE(fx.World().LoadScene("Bad", &error));
    EXPECT_NE(error.find("Bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(b.mentions), std::string::npos) << error;
  }
}

TEST(SceneLoader, EachFaultGivesOneErrorNamingFileObjectAndFieldAndLeavesTheOldScene) {
  struct Case {
    const char* what;
    const char* scene;
    // Every one of these must appear in the same error text. The names with escaped quotes must
    // appear in quotes there too.
    std::vector<const char*> mustMention;
  };
  // Several numbers sit just past what their field can hold. 1e39 fits a double but exceeds the
  // largest float, about 3.4e38, and would turn infinite. 10000000000 exceeds the largest 32-bit
  // int, 2147483647. 4294967296 is 2 to the power of 32, so cutting it to 32 bits would give 0, a
  // valid layer, and hide the mistake.
  const Case cases[] = {
      {"malformed JSON", R"({"objects": [ {"name": "A" )", {"Bad.json", "not valid JSON"}},
      {"unknown Script", R"({"objects": [{"name": "A", "components": [{"type": "NoSuchScript"}]}]})",
       {"Bad.json", "\"A\"", "NoSuchScript"}},
      {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "Hpp": 3}]}]})",
       {"Bad.json", "\"A\"", "Holder", "\"Hpp\""}},
      {"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "HP": "many"}]}]})",
       {"Bad.json", "\"A\"", "\"HP\"", "whole number"}},
      {"dangling reference", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "Player": "Nobody"}]}]})",
       {"Bad.json", "\"A\"", "\"Player\"", "Nobody"}},
      {"missing component on reference", R"({"objects": [{"name": "B"}, {"name": "A", "components": [{"type": "Holder", "Source": "B"}]}]})",
       {"\"Source\"", "AudioSource"}},
      {"missing template", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "Prefab": "Ghost"}]}]})",
       {"\"Prefab\"", "Ghost"}},
      {"run-time field", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "counter": 3}]}]})",
       {"\"counter\"", "run-time"}},
      {"a name that is not a text", R"({"objects": [{"name": 5}]})", {"Bad.json", "\"name\"", "text"}},
      {"an infinite coordinate", R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})",
       {"Bad.json", "\"A\"", "position", "out of range"}},
      {"a coordinate beyond the world", R"({"objects": [{"name": "A", "position": [0, 0, 1e9]}]})",
       {"\"A\"", "position", "out of range"}},
      {"an absurd scale", R"({"objects": [{"name": "A", "scale": -1e7}]})", {"\"A\"", "scale", "out of range"}},
      {"an infinite real field", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "CoolDownTime": 1e39}]}]})",
       {"\"A\"", "\"CoolDownTime\"", "out of range"}},
      {"a whole number beyond int", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "HP": 10000000000}]}]})",
       {"\"A\"", "\"HP\"", "10000000000", "out of range"}},
      {"a layer past 31 that would wrap to 0", R"({"objects": [{"name": "A", "layer": 4294967296}]})",
       {"\"A\"", "layer", "4294967296"}},
      {"a negative layer mask", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "Shootables": -1}]}]})",
       {"\"A\"", "\"Shootables\"", "-1", "layer mask"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempAssets assets;
    assets.Write("scenes/Good.json", R"({"objects": [{"name": "Keeper"}]})");
    assets.Write("scenes/Bad.json", c.scene);
    // A new fixture for each case, so the log count of 1 below covers this case's failure alone.
    test::Fixture fx({.assetsDir = assets.Path()});
    // A good scene has to be running first, as the checks after the failed load compare against
    // it: its object, its name, and nothing of the faulty scene beside them.
    ASSERT_TRUE(fx.World().LoadScene("Good"));
    std::string error;
    EXPECT_FALSE(fx.World().LoadScene("Bad", &error));
    for (const char* m : c.mustMention) EXPECT_NE(error.find(m), std::string::npos) << error;
    EXPECT_EQ(fx.LogCount("was not loaded"), 1);
    EXPECT_NE(FindByName("Keeper"), nullptr) << "the running scene stays";
    EXPECT_EQ(FindByName("A"), nullptr) << "nothing of the faulty scene stays";
    EXPECT_EQ(fx.World().SceneName(), "Good");
  }
}

TEST(SceneLoader, NestingIsCappedWithAClearErrorIncludingTemplatesThatContainThemselves) {
  // 10,000 levels used to overflow the stack; a template holding a copy of itself never ends.
  std::string deep;
  // Each turn opens an object and its list of children, and the loop after the leaf closes them in
  // reverse, which gives valid JSON. The load must therefore fail for its depth and not for its
  // syntax.
  for (int i = 0; i < 10000; ++i) deep += R"({"name": "N", "children": [)";
  deep += R"({"name": "Leaf"})";
  for (int i = 0; i < 10000; ++i) deep += "]}";
  TempAssets assets;
  assets.Write("scenes/Deep.json", R"({"objects": [)" + deep + "]}");
  // The file itself is shallow, so a limit on the depth of the JSON alone would not catch it. The
  // depth has to be counted across templates as they are expanded.
  assets.Write("templates/Loop.json", R"({"name": "Loop", "children": [{"template": "Loop"}]})");
  assets.Write("scenes/Looping.json", R"({"objects": [{"template": "Loop"}]})");
  test::Fixture fx({.assetsDir = assets.Path()});
  for (const char* scene : {"Deep", "Looping"}) {
    SCOPED_TRACE(scene);
    std::string error;
    EXPECT_FALSE(fx.World().LoadScene(scene, &error));
    EXPECT_NE(error.find("nested more than 64 deep"), std::string::npos) << error;
  }
  // Both loads used the same fixture, so one message for each adds up to two.
  EXPECT_EQ(fx.LogCount("was not loaded"), 2);
}

TEST(SceneLoader, SceneNamesCannotLeaveTheScenesFolder) {
  test::Fixture fx;
  std::string error;
  // The name would lead to a file next to the scenes folder. The message has to be about the name
  // itself, which sets this refusal apart from that of a scene that does not exist.
  EXPECT_FALSE(fx.World().LoadScene("../game", &error));
  EXPECT_NE(error.find("plain file name"), std::string::npos);
}

TEST(SceneLoader, RequestedLoadHappensAfterTheFrame) {
  TempAssets assets;
  assets.Write("scenes/One.json", R"({"objects": [{"name": "First"}]})");
  assets.Write("scenes/Two.json", R"({"objects": [{"name": "Second"}]})");
  test::Fixture fx({.assetsDir = assets.Path()});
  ASSERT_TRUE(fx.World().LoadScene("One"));
  // The free LoadScene only notes the request, and the swap waits for the end of the step. A
  // Script may thus ask for a scene in the middle of a frame without its own object vanishing
  // under it. World::LoadScene, used above, swaps at once and returns whether it worked.
  LoadScene("Two");
  // Nothing has changed yet, as no frame has run since the request.
  EXPECT_NE(FindByName("First"), nullptr);
  fx.Step(1);
  EXPECT_EQ(FindByName("First"), nullptr);
  EXPECT_NE(FindByName("Second"), nullptr);
  EXPECT_EQ(ActiveSceneName(), "Two");
}

TEST(SceneLoader, AMissingSceneAskedForDuringPlayFallsBackToTheFirstScene) {
  TempAssets assets;
  assets.Write("scenes/Arena.json", R"({"objects": [{"name": "Floor"}]})");
  assets.Write("scenes/Other.json", R"({"objects": [{"name": "Elsewhere"}]})");
  test::Fixture fx({.assetsDir = assets.Path()});
  ASSERT_TRUE(fx.World().LoadScene("Other"));
  // Neither the running scene nor the one asked for, so ending up in Arena shows that the fallback
  // was loaded and that the world did not just stay where it was.
  fx.World().SetFallbackScene("Arena");
  LoadScene("MainMenu");  // not built yet
  // The request is carried out here and fails. A direct World::LoadScene that fails keeps the old
  // scene, but a failed request during play goes on to the fallback.
  fx.Step(1);
  EXPECT_EQ(fx.World().SceneName(), "Arena");
  // One failure only: the fallback itself loaded without a fault.
  EXPECT_EQ(fx.LogCount("was not loaded"), 1);
  EXPECT_TRUE(fx.Logged("Loading \"Arena\" instead"));
}

}  // namespace
}  // namespace zk
