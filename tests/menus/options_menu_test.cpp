// The options panel in the main menu: its labels, each button's change, a key bound by the next
// key pressed (that key doing nothing else), a conflict shown, reset, and a damaged file told.
#include "menus/options_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/stored_options.h"
#include "tests/support/fixture.h"

namespace zk {
namespace {

// Works the options panel through its own buttons and checks the label texts, the shared Options
// values and which panels are open. Panel loads the main menu, opens the options and finds buttons
// and labels by object name; the pause menu tests build their own Fixture because they start from
// other scenes, and the damaged file test builds a World with its own devices. Table rows on the
// two main menu pages run on one open panel, so a row starts from whatever earlier rows left.
// Labels are read straight after a click, while key input needs a step before its effect can be
// read.
class Panel {
 public:
  // The load result is kept for the test to assert, since a fatal gtest assertion cannot be used
  // in a constructor. The first step lets the scene run a frame before the button is pressed.
  Panel() {
    loaded_ = fx_.World().LoadScene("MainMenu");
    fx_.Step();
    Click("Options Button");
    fx_.Step();
  }
  test::Fixture& Fx() { return fx_; }
  bool Loaded() const { return loaded_; }
  // The fatal checks guard the pointer use below, but they leave only this function, so the
  // calling test carries on after a failure. Requiring an active object keeps a test from pressing
  // a button on a page that is still closed.
  void Click(const std::string& name) {
    SceneObject* o = FindByName(name);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_TRUE(o->ActiveInHierarchy()) << name;
    o->GetComponent<Button>()->Click();
  }
  std::string Label(const std::string& name) {
    SceneObject* o = FindByName(name);
    return o ? o->GetComponent<Text>()->text : "<none>";
  }

 private:
  test::Fixture fx_;
  bool loaded_ = false;
};

TEST(OptionsMenu, EveryValueChangesAtOnceAndShows) {
  Panel p;
  ASSERT_TRUE(p.Loaded());
  EXPECT_TRUE(FindByName("OptionsPanel")->ActiveInHierarchy());
  struct Case {
    const char* button;
    const char* label;
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {"Sensitivity Up", "Sensitivity Label", "Mouse sensitivity: 0.10", "Mouse sensitivity: 0.12"},
      {"Invert Y Change", "Invert Y Label", "Invert Y: Off", "Invert Y: On"},
      {"Field of view Up", "Field of view Label", "Field of view: 65", "Field of view: 70"},
      {"Master Down", "Master Label", "Master volume: 100%", "Master volume: 90%"},
      {"Music Up", "Music Label", "Music volume: 80%", "Music volume: 90%"},
      {"Effects Down", "Effects Label", "Effects volume: 100%", "Effects volume: 90%"},
      {"Fullscreen Change", "Fullscreen Label", "Fullscreen: Off", "Fullscreen: On"},
      {"Window Change", "Window Label", "Window: 1280 x 720", "Window: 1600 x 900"},
      {"Vsync Change", "Vsync Label", "Vsync: On", "Vsync: Off"},
      {"Story difficulty Change", "Story difficulty Label", "Story difficulty: Normal", "Story difficulty: Relaxed"},
  };
  // The check before the click pins the starting value, and no step runs before the second one, so
  // the label has to be rewritten within the click itself.
  for (const Case& c : cases) {
    EXPECT_EQ(p.Label(c.label), c.before) << c.button;
    p.Click(c.button);
    EXPECT_EQ(p.Label(c.label), c.after) << c.button;
  }
  EXPECT_FLOAT_EQ(Options::Get().fieldOfView, 70);
  EXPECT_FLOAT_EQ(Options::Get().sensitivity, 0.12f);
  EXPECT_TRUE(Options::Get().relaxedStory);
  // The table left the master volume at 90%, so the first click reaches 100% and the other 19 must
  // change nothing.
  for (int i = 0; i < 20; ++i) p.Click("Master Up");
  EXPECT_EQ(p.Label("Master Label"), "Master volume: 100%") << "no further than full";
}

TEST(OptionsMenu, TheLookAndComfortPageChangesItsValuesAtOnceDownToOff) {
  Panel p;
  ASSERT_TRUE(p.Loaded());
  EXPECT_FALSE(FindByName("Look Panel")->ActiveInHierarchy());
  p.Click("Look Button");
  p.Fx().Step();
  ASSERT_TRUE(FindByName("Look Panel")->ActiveInHierarchy());
  // Rows that share a setting depend on their order: "Brightness Down" starts from the 110% of the
  // row above. Click counts beyond the limit test the clamp. From 110%, six clicks of 10 points
  // reach 50% and six more stay there; render scale needs three from 80% to 50% and gets nine.
  const struct {
    const char* button;
    int clicks;
    const char* label;
    const char* before;
    const char* after;
  } cases[] = {
      {"Brightness Up", 1, "Brightness Label", "Brightness: 100%", "Brightness: 110%"},
      {"Brightness Down", 12, "Brightness Label", "Brightness: 110%", "Brightness: 50%"},  // no darker than half
      {"Shadows Change", 1, "Shadows Label", "Shadows: On", "Shadows: Off"},
      {"Render scale Down", 2, "Render scale Label", "Render scale: 100%", "Render scale: 80%"},
      {"Render scale Down", 9, "Render scale Label", "Render scale: 80%", "Render scale: 50%"},
      {"Head bob Down", 1, "Head bob Label", "Head bob: 100%", "Head bob: 75%"},
      {"Head bob Down", 3, "Head bob Label", "Head bob: 75%", "Head bob: Off"},
      {"Camera kick Down", 5, "Camera kick Label", "Camera kick: 100%", "Camera kick: Off"},
      {"Camera kick Up", 2, "Camera kick Label", "Camera kick: Off", "Camera kick: 50%"},
      {"Screen flashes Down", 4, "Screen flashes Label", "Screen flashes: 100%", "Screen flashes: Off"},
      {"Colour-blind help Change", 1, "Colour-blind help Label", "Colour-blind help: Off", "Colour-blind help: On"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(p.Label(c.label), c.before) << c.button;
    for (int i = 0; i < c.clicks; ++i) p.Click(c.button);
    EXPECT_EQ(p.Label(c.label), c.after) << c.button;
  }
  // These are the values after the last row for each setting. Camera kick is 0.5 and not 0,
  // because two clicks up at 25 points each followed the run down to Off.
  const PlayerOptions& o = Options::Get();
  EXPECT_FLOAT_EQ(o.brightness, 0.5f);
  EXPECT_FALSE(o.shadows);
  EXPECT_FLOAT_EQ(o.renderScale, 0.5f);
  EXPECT_FLOAT_EQ(o.headBob, 0.0f);
  EXPECT_FLOAT_EQ(o.cameraKick, 0.5f);
  EXPECT_FLOAT_EQ(o.screenFlashes, 0.0f);
  EXPECT_TRUE(o.colorBlind);
  p.Click("Look Back Button");
  p.Fx().Step();
  EXPECT_FALSE(FindByName("Look Panel")->ActiveInHierarchy());
  EXPECT_TRUE(FindByName("OptionsPanel")->ActiveInHierarchy()) << "back on the first page";
}

TEST(OptionsMenu, TheNextKeyBindsAndDoesNothingElse) {
  Panel p;
  EXPECT_EQ(p.Label("Bind Reload"), "Reload: R");
  // From this click on the panel waits for a key, and the label turns into the prompt without a
  // step.
  p.Click("Bind Reload");
  EXPECT_EQ(p.Label("Bind Reload"), "Reload: press a key (Escape keeps R)");
  p.Fx().Input().KeyDown("escape");
  p.Fx().Step();
  EXPECT_EQ(p.Label("Bind Reload"), "Reload: R");
  // Releasing the key and stepping again shows that neither half of the Escape that ended the wait
  // also closes the panel.
  p.Fx().Input().KeyUp("escape");
  p.Fx().Step();
  EXPECT_TRUE(FindByName("OptionsPanel")->ActiveInHierarchy()) << "that Escape only kept the key; the panel stays";
  p.Click("Bind Reload");
  p.Fx().Input().KeyDown("e");  // the use action's key: bound, and shown as a conflict
  p.Fx().Step();
  EXPECT_EQ(p.Label("Bind Reload"), "Reload: E  (also Use)");
  // A conflict is reported but not refused: both actions keep E, and each label names the other
  // one.
  EXPECT_EQ(p.Label("Bind Use"), "Use: E  (also Reload)");
  EXPECT_EQ(p.Label("Options Notice"), "E is bound to both Reload and Use.");
  // Reset has to clear the notice along with the binding, because the conflict it describes is
  // gone.
  p.Click("Reset Controls");
  EXPECT_EQ(p.Label("Bind Reload"), "Reload: R");
  EXPECT_EQ(p.Label("Options Notice"), "");
  p.Click("Options Back Button");
  EXPECT_FALSE(FindByName("OptionsPanel")->ActiveInHierarchy());
}

TEST(OptionsMenu, ADamagedControlsFileIsToldInTheGame) {
  // The damaged document, as the file backend would hand it over.
  auto damaged = std::make_shared<engine::MemorySettingsBackend>();
  // The text breaks off after its opening brace, so it cannot be parsed as JSON.
  damaged->document = "{oops";
  engine::Devices devices;
  // Only the second backend is damaged, and the notice below must name bindings.json, so this also
  // checks that the right document is blamed.
  devices.options =
      std::make_shared<engine::StoredOptions>(std::make_shared<engine::MemorySettingsBackend>(), damaged, "");
  auto service = std::make_shared<engine::FakeGameService>();
  devices.gameService = service;
  engine::WorldConfig cfg;
  cfg.assetsDir = ZARNIK_ASSETS_DIR;
  // The world is built by hand so that the damaged store and the notice service are in place
  // before the menu loads.
  engine::World world(cfg, devices);
  ASSERT_TRUE(world.LoadScene("MainMenu"));
  world.Step(1.0 / 60);
  // Fatal, because front() on an empty container is undefined.
  ASSERT_FALSE(service->notices.empty());
  EXPECT_NE(service->notices.front().text.find("bindings.json"), std::string::npos) << service->notices.front().text;
  // The log must hold the notice's exact text as a whole entry, not just a line that mentions the
  // file.
  EXPECT_TRUE(std::find(world.LogLines().begin(), world.LogLines().end(), service->notices.front().text) !=
              world.LogLines().end());
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// The arena's pause menu opens the same panel; its death panel leads to the main menu.
TEST(OptionsMenu, ThePauseMenuOpensItAndTheDeathPanelLeadsToTheMenu) {
  test::Fixture fx;
  ASSERT_TRUE(fx.World().LoadScene("ScoreMode"));
  fx.Step(5);
  // Press and release each get their own step, so the game sees the button go down in one frame
  // and up in a later one.
  fx.Input().Press("Cancel");
  fx.Step();
  fx.Input().Release("Cancel");
  fx.Step();
  ASSERT_TRUE(FindByName("PausePanel")->ActiveInHierarchy());
  FindByName("Options Button")->GetComponent<Button>()->Click();
  ASSERT_TRUE(FindByName("OptionsPanel")->ActiveInHierarchy());
  FindByName("Field of view Down")->GetComponent<Button>()->Click();
  // One step of 5 down from the starting 65.
  EXPECT_FLOAT_EQ(Options::Get().fieldOfView, 60);
  FindByName("Options Back Button")->GetComponent<Button>()->Click();
  EXPECT_FALSE(FindByName("OptionsPanel")->ActiveInHierarchy());
  EXPECT_TRUE(FindByName("PausePanel")->ActiveInHierarchy());
  // The game is resumed and stepped before the hit, so the death panel is tested from play and not
  // from the pause.
  FindByName("Resume Button")->GetComponent<Button>()->Click();
  fx.Step();
  SendNamedMessage(FindWithTag("MainCamera"), "Hit", 500);
  fx.Step(2);
  ASSERT_TRUE(FindByName("DieUI")->ActiveInHierarchy());
  FindByName("Death Menu Button")->GetComponent<Button>()->Click();
  fx.Step();
  EXPECT_EQ(fx.World().SceneName(), "MainMenu");
}

// Every pause menu has the Options: they open over it, change at once, and Back returns to it.
TEST(OptionsMenu, EveryPauseMenuOpensThem) {
  const struct {
    const char* scene;
    RuntimePlatform platform;
    double settle;  // seconds until the pause menu answers (the boss's intro comes first)
  } cases[] = {{"Room1", RuntimePlatform::Desktop, 1.2},     {"Room2", RuntimePlatform::Desktop, 1.2},
               {"Room3", RuntimePlatform::Desktop, 1.2},     {"Room4", RuntimePlatform::Desktop, 1.2},
               {"Room5", RuntimePlatform::Desktop, 1.2},     {"Hall", RuntimePlatform::Desktop, 1.2},
               {"BossFight", RuntimePlatform::Desktop, 21}, {"HTML 5", RuntimePlatform::Web, 1.2}};
  for (const auto& c : cases) {
    test::FixtureOptions o;
    o.platform = c.platform;
    // Each scene gets a fresh fixture, since the platform is fixed when the fixture is made.
    test::Fixture fx(o);
    ASSERT_TRUE(fx.World().LoadScene(c.scene)) << c.scene;
    fx.StepSeconds(c.settle);
    fx.Input().Press("Cancel");
    fx.Step();
    fx.Input().Release("Cancel");
    fx.Step();
    SceneObject* pause = FindByName("PausePanel");
    ASSERT_TRUE(pause && pause->ActiveInHierarchy()) << c.scene;
    SceneObject* button = FindByName("Options Button");
    ASSERT_TRUE(button && button->ActiveInHierarchy()) << c.scene;
    button->GetComponent<Button>()->Click();
    ASSERT_TRUE(FindByName("OptionsPanel")->ActiveInHierarchy()) << c.scene;
    // The value is read first and compared by difference, so the check holds whatever field of
    // view the scene starts with.
    const float fov = Options::Get().fieldOfView;
    FindByName("Field of view Up")->GetComponent<Button>()->Click();
    EXPECT_FLOAT_EQ(Options::Get().fieldOfView, fov + 5) << c.scene;
    FindByName("Options Back Button")->GetComponent<Button>()->Click();
    EXPECT_FALSE(FindByName("OptionsPanel")->ActiveInHierarchy()) << c.scene;
    EXPECT_TRUE(pause->ActiveInHierarchy()) << c.scene;
  }
}

}  // namespace
}  // namespace zk
